#pragma once

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

// Keeps one child of `father` shown: showing this object hides its shown siblings.
class OnEnableDesableOthers : public engine::Component {
 public:
  engine::SceneObject* father = nullptr;
  int index = 0;

  void OnEnable() override;
};

}  // namespace tabuleiro
