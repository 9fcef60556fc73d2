/*
 * Plays the menu's music and effect sounds and applies two mute switches, one for the music and
 * one for the three effects together. Awake has to run first, since it makes the sources that the
 * other methods use without a null check. Start then passes the stored values through MuteMusic
 * and MuteFx, which change switch image, preference and source together.
 */
#include "menu/ManagerSoundMenu.h"

#include "core/PreferenceKeys.h"
#include "ingame/PanelParts.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

void ManagerSoundMenu::Awake() {
  music = engine::AddAudioSource(object(), musicClip, volMusic, true);
  touch = engine::AddAudioSource(object(), touchClip, volFx, false);
  openTab = engine::AddAudioSource(object(), openTabClip, volFx, false);
  closeTab = engine::AddAudioSource(object(), closeTabClip, volFx, false);
}

void ManagerSoundMenu::Start() {
  preferences::Preferences& prefs = engine().preferences();
  // k1Vez marks that the defaults were written: at 0 both mutes are set to off, later starts keep
  // the player's choice.
  if (prefs.GetInt(keys::k1Vez) == 0) {
    prefs.SetInt(keys::k1Vez, 1);
    prefs.SetInt(keys::kMuteMusic, 0);
    prefs.SetInt(keys::kMuteFx, 0);
  }
  MuteMusic(prefs.GetInt(keys::kMuteMusic) == 1);
  MuteFx(prefs.GetInt(keys::kMuteFx) == 1);
  // Started even when muted, because MuteMusic only changes the mute flag and would not start the
  // music later.
  playMusic();
}

void ManagerSoundMenu::ShowSwitch(const char* on, const char* off, bool mute) {
  if (!panelSettigs) return;
  SetShown(panelSettigs->FindDescendant(on), !mute);
  SetShown(panelSettigs->FindDescendant(off), mute);
}

void ManagerSoundMenu::MuteMusic(bool mute) {
  ShowSwitch("MusicOn", "MusicOff", mute);
  engine().preferences().SetInt(keys::kMuteMusic, mute ? 1 : 0);
  music->mute = mute;
  engine().log().Write(std::string("Mute Music ... ") + (mute ? "True" : "False"));
}

void ManagerSoundMenu::MuteFx(bool mute) {
  ShowSwitch("FxOn", "FxOff", mute);
  engine().preferences().SetInt(keys::kMuteFx, mute ? 1 : 0);
  for (engine::AudioSource* fx : {touch, openTab, closeTab}) fx->mute = mute;
  engine().log().Write(std::string("Mute Fx ... ") + (mute ? "True" : "False"));
}

bool ManagerSoundMenu::musicMuted() const {
  return music->mute;
}

bool ManagerSoundMenu::fxMuted() const {
  // One source answers for all three effects, since MuteFx sets them together.
  return touch->mute;
}

void ManagerSoundMenu::playMusic() {
  music->Play();
}

void ManagerSoundMenu::PlaySoundClick() {
  touch->Play();
}

void ManagerSoundMenu::PlaySoundOpenTab() {
  openTab->Play();
}

void ManagerSoundMenu::PlaySoundCloseTab() {
  closeTab->Play();
}

}  // namespace tabuleiro
