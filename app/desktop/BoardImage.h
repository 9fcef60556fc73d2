#pragma once

#include <cstdint>
#include <vector>

namespace tabuleiro::app::desktop {

// Where the carved pits lie on a board picture, in its pixels.
struct BoardLayout {
  int width = 0;
  int height = 0;
  struct Pit {
    float x, y;
  };
  std::vector<Pit> pits;
  float pitRadius = 0;
  // The stores: long hollows across the board's ends, centred on their points.
  std::vector<Pit> stores;
  float storeHalfWidth = 0, storeHalfLength = 0, storeCorner = 0;
  float cornerRadius = 0;

  bool operator==(const BoardLayout&) const = default;
};

// The wooden board painted pixel by pixel: grain, varnish, a bevelled edge, carved pits and stores
// lit from the upper left. Pure computation on any thread; the same layout gives the same pixels.
class BoardImage {
 public:
  // Premultiplied-free ARGB8888 pixels, row by row; transparent outside the board.
  static std::vector<std::uint32_t> Paint(const BoardLayout& layout);
};

}  // namespace tabuleiro::app::desktop
