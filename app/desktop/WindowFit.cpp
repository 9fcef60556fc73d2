/*
 * Chooses an opening window size by matching the screen's orientation and then shrinking both
 * sides by one factor.
 */
#include "app/desktop/WindowFit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tabuleiro::app::desktop {

namespace {

constexpr float kFrameRoom = 0.92f;  // of the usable area, for the title bar and borders

}  // namespace

WindowSize FitWindow(WindowSize wanted, WindowSize usable) {
  // Without a known usable area the wanted size is returned unchanged.
  if (usable.width <= 0 || usable.height <= 0) return wanted;
  if ((usable.height > usable.width) != (wanted.height > wanted.width))
    std::swap(wanted.width, wanted.height);
  // For 1280x720 on 1366x728 the height decides: 0.92 * 728 / 720 is about 0.930, giving 1190x669.
  const float scale =
      std::min({1.0f, kFrameRoom * static_cast<float>(usable.width) / static_cast<float>(wanted.width),
                kFrameRoom * static_cast<float>(usable.height) / static_cast<float>(wanted.height)});
  return {std::max(1, static_cast<int>(std::floor(static_cast<float>(wanted.width) * scale))),
          std::max(1, static_cast<int>(std::floor(static_cast<float>(wanted.height) * scale)))};
}

}  // namespace tabuleiro::app::desktop
