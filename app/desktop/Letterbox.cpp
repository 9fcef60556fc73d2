#include "app/desktop/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace tabuleiro::app::desktop {

Letterbox::Letterbox(int outputWidth, int outputHeight) {
  float w = static_cast<float>(std::max(outputWidth, 1));
  float h = static_cast<float>(std::max(outputHeight, 1));
  if (h * kCanvasWidth >= w * kCanvasHeight) {
    // As tall as 16:9 or taller: the whole output, the canvas as tall as it needs.
    scale_ = w / kCanvasWidth;
    width_ = w;
    height_ = h;
    return;
  }
  scale_ = h / kCanvasHeight;
  // Whole pixels keep the edges of the viewport crisp.
  width_ = std::round(kCanvasWidth * scale_);
  height_ = h;
  x_ = std::floor((w - width_) / 2);
}

}  // namespace tabuleiro::app::desktop
