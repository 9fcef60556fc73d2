#pragma once

#include <array>

#include "core/Master.h"
#include "core/SecaSowing.h"

namespace tabuleiro::tests {

// A board by row and pit, compared and printed whole by the tests.
using Board = std::array<std::array<int, 6>, 2>;

// A copy of Master's live board.
inline Board LiveBoard() {
  Board b;
  for (int row = 0; row < 2; ++row)
    for (int pit = 0; pit < 6; ++pit) b[row][pit] = Master::numOru[row][pit];
  return b;
}

// A sowing or search grid set to a Board, and read back as one.
inline void Load(SecaGrid& grid, const Board& rows) {
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < 6; ++k) grid[p][k] = rows[p][k];
}

inline Board Read(const SecaGrid& grid) {
  Board rows{};
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < 6; ++k) rows[p][k] = grid[p][k];
  return rows;
}

inline int SeedsOn(const Board& b) {
  int n = 0;
  for (const auto& row : b)
    for (int s : row) n += s;
  return n;
}

}  // namespace tabuleiro::tests
