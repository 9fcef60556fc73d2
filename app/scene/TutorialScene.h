#pragma once

#include <vector>

#include "app/scene/GameScene.h"

namespace tabuleiro {
class ManagerBubble;
class NuviTutorial;
class PiaTutorial;
class SecaTutorial;
}  // namespace tabuleiro

// The tutorial scene "Tutorial": the game scene with the scripted tutorial of the variant in
// "tipoJogo" beside the rules, its speech bubbles (each in the four languages) and the dimmer over
// the interface. A bubble's button hides it and lets the tutorial go on.
namespace tabuleiro::scene {

inline constexpr const char* kTutorialSceneName = "Tutorial";

struct TutorialScene {
  GameScene game;
  SecaTutorial* secaTutorial = nullptr;  // one of the three, by the variant
  PiaTutorial* piaTutorial = nullptr;
  NuviTutorial* nuviTutorial = nullptr;
  ManagerBubble* managerBubble = nullptr;
  std::vector<engine::SceneObject*> bubbles;  // "Balao0", ... in the order they are shown
  engine::SceneObject* dimmer = nullptr;      // "PanelFundo"
};

TutorialScene BuildTutorialScene(engine::Engine& engine, engine::SceneObject& root);

void RegisterTutorialScene(engine::SceneRegistry& registry);

}  // namespace tabuleiro::scene
