#pragma once

#include "platform/engine/Component.h"

namespace tabuleiro {

// Diagnostic: logs the two parts of its object's name ("0-3" -> "0 -- 3") on each tap.
class MouseUp : public engine::Component {
 public:
  void OnTap() override;
};

}  // namespace tabuleiro
