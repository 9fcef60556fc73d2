/*
 * Turns a position in fiftieths of the screen into canvas units and moves the widget's centre
 * there, leaving its size alone.
 */
#include "ingame/FixedPositionButtonNext.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro {

namespace {
constexpr float kCanvasWidth = 1920;
constexpr float kCanvasHeight = 1080;
}  // namespace

void FixedPositionButtonNext::Awake() {
  const auto& screen = engine().screen();
  const float screenWidth = static_cast<float>(screen.width);
  const float screenHeight = static_cast<float>(screen.height);
  width = leftright / 50 * screenWidth;
  height = updown / 50 * screenHeight;
  auto* widget = object().GetComponent<engine::Widget>();
  if (!widget || screenWidth <= 0 || screenHeight <= 0) return;
  // Screen positions count from the bottom-left corner; the canvas from the top-left.
  const float centreX = width / screenWidth * kCanvasWidth;
  // With updown 10 on a 1080-pixel-high screen, height is 216 and centreY is (1 - 0.2) * 1080 =
  // 864.
  const float centreY = (1 - height / screenHeight) * kCanvasHeight;
  const engine::Rect now = widget->CanvasRect();
  // Adds only the distance between the wanted and current centres, so rect keeps its own origin.
  widget->rect.x += centreX - (now.x + now.width / 2);
  widget->rect.y += centreY - (now.y + now.height / 2);
}

}  // namespace tabuleiro
