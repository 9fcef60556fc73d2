#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

// In the tutorial scene: writes the loading overlay's text in the player's language, and hides
// the tutorial's speech bubbles (while the pause menu is open) and brings the hidden one back.
class ManagerBubble : public engine::Component {
 public:
  std::vector<engine::SceneObject*> bubble;
  engine::SceneObject* bubbleActive = nullptr;  // the bubble hidden last
  engine::SceneObject* panelLoadingMenu = nullptr;

  void Start() override;
  void disableBubble();
  void activeBubble();
};

}  // namespace tabuleiro
