#pragma once

#include <array>
#include <string>
#include <vector>

namespace tabuleiro {
class ManagerLanguageTutorial;
class ManagerMenu;
class ManagerMenuLanguage;
class ManagerSoundMenu;
namespace engine {
class Button;
class InputField;
class SceneObject;
}  // namespace engine
}  // namespace tabuleiro

// The menu scene's interface on the 1920 x 1080 canvas (top-left origin, y down):
// - the title at the top, the main panel's three big cards in the middle (play online, play
//   offline, rank) and its bar of profile, store and settings at the bottom, the coin and seed
//   counters and the video offer at the top right;
// - the header over the top strip while a menu is open: back, the menu's title, close;
// - the menus in the middle area (y 170..890), one at a time, each a card;
// - the modal panels over a dimmer: language choice, no network, no social network (play and
//   ranking), nickname, the loading overlay, and the back end's update offer, news post and
//   refused login.
// Buttons carry unique names ("ButtonPlayOffline", "ButtonSeca", ...) so that scripted runs and
// screenshots find them.
namespace tabuleiro::scene {

struct MenuCanvas {
  engine::SceneObject* canvasObject = nullptr;
  // Every button by its object's name, for the scene glue's wiring.
  std::vector<engine::Button*> buttons;
  engine::Button* Named(const std::string& name) const;

  engine::SceneObject* panelNoNetwork = nullptr;
  engine::SceneObject* panelNoFBToPlay = nullptr;
  engine::SceneObject* panelNoFBRanking = nullptr;
  engine::SceneObject* panelLanguage = nullptr;
  engine::SceneObject* panelNickName = nullptr;
  engine::InputField* nickNameField = nullptr;
  // The back end's panels: the offer of a new version, the news post (its picture "Picture"), and
  // the notice of a login the back end refused, and of a log-off because the account signed in on
  // another device.
  engine::SceneObject* panelUpdate = nullptr;
  engine::SceneObject* panelNewPost = nullptr;
  engine::SceneObject* panelLoginRefused = nullptr;
  engine::SceneObject* panelLoggedOff = nullptr;
};

// The components whose scene references the canvas sets.
struct MenuComponents {
  ManagerMenu& menu;
  ManagerMenuLanguage& language;
  ManagerSoundMenu& sound;
  ManagerLanguageTutorial& tutorialIntro;
};

// Builds "Canvas" under `root` and sets the scene references of the menu's components.
MenuCanvas BuildMenuCanvas(engine::SceneObject& root, const MenuComponents& components);

}  // namespace tabuleiro::scene
