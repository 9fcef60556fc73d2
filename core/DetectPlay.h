#pragma once

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

// On each touchable pit: a completed tap asks the rules of the chosen variant to play the pit.
class DetectPlay : public engine::Component {
 public:
  engine::SceneObject* Modalidade = nullptr;  // holder of the rules components
  int idPlayer = 0;                           // row
  int idCampo = 0;                            // pit in the row

  void OnTap() override;
};

}  // namespace tabuleiro
