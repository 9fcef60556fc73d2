#pragma once

#include "app/scene/MenuBackend.h"
#include "app/scene/MenuCanvas.h"

namespace tabuleiro::engine {
class Engine;
class SceneObject;
class SceneRegistry;
}  // namespace tabuleiro::engine

// The menu scene "Menu": the menu controller and its texts on "ManagerMenu", the menu's sound on
// "SoundMenu", the interface of MenuCanvas.h with every control wired, and the back end of
// MenuBackend.h. This build has no multiplayer connection, social network, store or advertising:
// their controls show the no-network and no-social-network panels.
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
  MenuCanvas canvas;
  MenuBackend backend;
};

MenuScene BuildMenuScene(engine::Engine& engine, engine::SceneObject& root);

void RegisterMenuScene(engine::SceneRegistry& registry);

}  // namespace tabuleiro::scene
