#include "app/desktop/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace tabuleiro::app::desktop {

Letterbox::Letterbox(int outputWidth, int outputHeight) {
  float w = static_cast<float>(std::max(outputWidth, 1));
  float h = static_cast<float>(std::max(outputHeight, 1));
  scale_ = std::min(w / kCanvasWidth, h / kCanvasHeight);
  // Whole pixels keep the edges of the viewport crisp.
  width_ = std::round(kCanvasWidth * scale_);
  height_ = std::round(kCanvasHeight * scale_);
  x_ = std::floor((w - width_) / 2);
  y_ = std::floor((h - height_) / 2);
}

}  // namespace tabuleiro::app::desktop
