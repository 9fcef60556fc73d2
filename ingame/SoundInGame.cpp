#include "ingame/SoundInGame.h"

#include "core/PreferenceKeys.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

engine::AudioSource* MakePlayer(engine::SceneObject& owner, const std::string& clip, float volume,
                                bool loop) {
  auto& player = owner.AddComponent<engine::AudioSource>();
  player.clip = clip;
  player.volume = volume;
  player.loop = loop;
  return &player;
}

}  // namespace

void SoundInGame::Awake() {
  sourceMusicGame = MakePlayer(object(), musicClip, volMusic, true);
  sourceTouch = MakePlayer(object(), touchClip, volFx, false);
  sourceWin = MakePlayer(object(), winClip, volFx, false);
  sourceLose = MakePlayer(object(), loseClip, volFx, false);
  sourceDraw = MakePlayer(object(), drawClip, volFx, false);
  sourceApanhar = MakePlayer(object(), apanharClip, volFx, false);
  sourceDeixar = MakePlayer(object(), deixarClip, volFx, false);
  sourceRefused = MakePlayer(object(), refusedClip, volFx, false);
}

void SoundInGame::Start() {
  const auto& prefs = engine().preferences();
  MuteMusic(prefs.GetInt(keys::kMuteMusic));
  MuteFx(prefs.GetInt(keys::kMuteFx));
  PlayMusic();
}

void SoundInGame::PlayApanharPedras() {
  sourceApanhar->Play();
}
void SoundInGame::PlayDeixarPedra() {
  sourceDeixar->Play();
}
void SoundInGame::PlayRefused() {
  sourceRefused->Play();
}
void SoundInGame::PlayMusic() {
  sourceMusicGame->Play();
}
void SoundInGame::PlayMusicTouch() {
  sourceTouch->Play();
}

void SoundInGame::MuteMusic(int mute) {
  sourceMusicGame->mute = mute != 0;
}

void SoundInGame::MuteFx(int mute) {
  for (engine::AudioSource* fx :
       {sourceTouch, sourceWin, sourceLose, sourceDraw, sourceApanhar, sourceDeixar, sourceRefused})
    fx->mute = mute != 0;
}

}  // namespace tabuleiro
