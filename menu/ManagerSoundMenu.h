#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class AudioSource;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro {

// The menu's music, its click and tab sounds, and the two mute switches of the settings, kept in
// "muteMusic" and "muteFx" (which the game scenes read too).
class ManagerSoundMenu : public engine::Component {
 public:
  // The settings panel; below it the switch images "MusicOn", "MusicOff", "FxOn" and "FxOff".
  engine::SceneObject* panelSettigs = nullptr;
  std::string musicClip = "sounds/menu-music.ogg";
  std::string touchClip = "sounds/touch.wav";
  std::string openTabClip = "sounds/open-tab.wav";
  std::string closeTabClip = "sounds/close-tab.wav";
  float volMusic = 0.35f;
  float volFx = 0.25f;
  engine::AudioSource* music = nullptr;
  engine::AudioSource* touch = nullptr;
  engine::AudioSource* openTab = nullptr;
  engine::AudioSource* closeTab = nullptr;

  void Awake() override;
  void Start() override;

  void MuteMusic(bool mute);
  void MuteFx(bool mute);
  bool musicMuted() const;
  bool fxMuted() const;
  void playMusic();
  void PlaySoundClick();
  void PlaySoundOpenTab();
  void PlaySoundCloseTab();

 private:
  void ShowSwitch(const char* on, const char* off, bool mute);
};

}  // namespace tabuleiro
