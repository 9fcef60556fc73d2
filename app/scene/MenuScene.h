#pragma once

#include "app/scene/MenuBackend.h"
#include "app/scene/MenuCanvas.h"

namespace tabuleiro {
class FBManager;
class ManagerAds;
}  // namespace tabuleiro

namespace tabuleiro::engine {
class Button;
class Engine;
class SceneObject;
class SceneRegistry;
}  // namespace tabuleiro::engine

// The menu scene "Menu": the menu controller and its texts on "ManagerMenu", the menu's sound on
// "SoundMenu", the interface of MenuCanvas.h with every control wired, the back end of
// MenuBackend.h, and the social network and the ads of SocialCanvas.h. This build has no
// multiplayer connection or store: their controls show the no-network panel.
namespace tabuleiro::scene {

inline constexpr const char* kMenuSceneName = "Menu";

// The variants whose rules this build plays, and those whose tutorial it has; the others' buttons
// cannot be pressed.
bool VariantPlayable(int variant);
bool TutorialAvailable(int variant);

struct MenuScene {
  engine::SceneObject* managerObject = nullptr;  // "ManagerMenu"
  ManagerMenu* managerMenu = nullptr;
  ManagerMenuLanguage* managerMenuLanguage = nullptr;
  ManagerSoundMenu* managerSoundMenu = nullptr;
  ManagerLanguageTutorial* managerLanguageTutorial = nullptr;
  FBManager* fbManager = nullptr;
  ManagerAds* managerAds = nullptr;
  engine::SceneObject* friendsPanel = nullptr;  // the friends who play
  MenuCanvas canvas;
  MenuBackend backend;
};

// The menu's touch sound on `button`, first of its handlers: for buttons made after the scene is
// built, such as those of list rows.
void AddClickSound(ManagerSoundMenu& sound, engine::Button& button);

MenuScene BuildMenuScene(engine::Engine& engine, engine::SceneObject& root);

void RegisterMenuScene(engine::SceneRegistry& registry);

}  // namespace tabuleiro::scene
