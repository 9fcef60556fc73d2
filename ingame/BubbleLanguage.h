#pragma once

#include <array>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

// A tutorial speech bubble made in the four languages: shows the one of "idLanguage" as its scene
// comes to life, before any bubble is shown (a bubble hidden at first would otherwise start, and
// pick its language, only in the frame after it appears).
class BubbleLanguage : public engine::Component {
 public:
  // English, Portuguese, French, Kriolu.
  std::array<engine::SceneObject*, 4> itemsBubble{};

  void Awake() override;
};

}  // namespace tabuleiro
