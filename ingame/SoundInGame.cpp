/*
 * Gives the game scene one audio source per sound, so that music and effects are muted apart.
 * Awake creates the sources, then Start applies the stored mute flags and starts the music. The
 * play and mute methods use the sources unchecked, so they need Awake to have run.
 */
#include "ingame/SoundInGame.h"

#include "core/PreferenceKeys.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

void SoundInGame::Awake() {
  sourceMusicGame = engine::AddAudioSource(object(), musicClip, volMusic, true);
  sourceTouch = engine::AddAudioSource(object(), touchClip, volFx, false);
  sourceWin = engine::AddAudioSource(object(), winClip, volFx, false);
  sourceLose = engine::AddAudioSource(object(), loseClip, volFx, false);
  sourceDraw = engine::AddAudioSource(object(), drawClip, volFx, false);
  sourceApanhar = engine::AddAudioSource(object(), apanharClip, volFx, false);
  sourceDeixar = engine::AddAudioSource(object(), deixarClip, volFx, false);
  sourceRefused = engine::AddAudioSource(object(), refusedClip, volFx, false);
}

// The flags are applied before PlayMusic, so that muted music is not heard for a moment.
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

// A new effect source has to join this list, or the effects setting will not reach it.
void SoundInGame::MuteFx(int mute) {
  for (engine::AudioSource* fx :
       {sourceTouch, sourceWin, sourceLose, sourceDraw, sourceApanhar, sourceDeixar, sourceRefused})
    fx->mute = mute != 0;
}

}  // namespace tabuleiro
