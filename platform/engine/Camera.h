#pragma once

#include "platform/engine/Component.h"

namespace tabuleiro::engine {

// An orthographic camera: looks along its object's forward axis; `orthographicSize` is half the
// height of the view in world units, the width follows the screen's aspect.
class Camera : public Component {
 public:
  float orthographicSize = 5;
  float nearClip = 0.01f;
  float farClip = 100;
};

}  // namespace tabuleiro::engine
