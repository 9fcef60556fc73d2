#pragma once

#include "platform/engine/Component.h"

namespace tabuleiro {

// Places its widget's centre at a point given in fiftieths of the screen's width and height
// (measured from the bottom-left corner, as screen positions are).
class FixedPositionButtonNext : public engine::Component {
 public:
  float leftright = 0;
  float updown = 0;
  float width = 0;  // resulting position in screen pixels
  float height = 0;

  void Awake() override;
};

}  // namespace tabuleiro
