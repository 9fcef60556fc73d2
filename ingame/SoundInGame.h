#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class AudioSource;
}

namespace tabuleiro {

// The game scene's music and sound effects, muted by the player's "muteMusic" and "muteFx".
class SoundInGame : public engine::Component {
 public:
  engine::AudioSource* sourceMusicGame = nullptr;
  engine::AudioSource* sourceTouch = nullptr;
  engine::AudioSource* sourceWin = nullptr;
  engine::AudioSource* sourceLose = nullptr;
  engine::AudioSource* sourceDraw = nullptr;
  engine::AudioSource* sourceApanhar = nullptr;  // seeds picked up
  engine::AudioSource* sourceDeixar = nullptr;   // a seed dropped
  engine::AudioSource* sourceRefused = nullptr;  // a touch that played nothing

  std::string musicClip = "sounds/music.ogg";
  std::string touchClip = "sounds/touch.wav";
  std::string winClip = "sounds/win.wav";
  std::string loseClip = "sounds/lose.wav";
  std::string drawClip = "sounds/draw.wav";
  std::string apanharClip = "sounds/pickup.wav";
  std::string deixarClip = "sounds/drop.wav";
  std::string refusedClip = "sounds/refused.wav";
  float volMusic = 0.25f;
  float volFx = 0.15f;

  // The players exist from Awake on, so that a move started in the very first frames finds them.
  void Awake() override;
  void Start() override;

  void PlayApanharPedras();
  void PlayDeixarPedra();
  void PlayRefused();
  void PlayMusic();
  void PlayMusicTouch();
  void MuteMusic(int mute);
  void MuteFx(int mute);
};

}  // namespace tabuleiro
