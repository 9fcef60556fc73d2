#include "opponents/PiaSearch.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "core/PiaSowing.h"

namespace tabuleiro {
namespace {

// The twelve pits by ring index (row 0 pits 0..5, then row 1), in one vector register.
using Ring = std::uint8_t __attribute__((vector_size(16)));

constexpr int kUnset = 500;        // no value found yet
constexpr int kNoFloor = -100000;  // no row-1 node below the root has a value yet

// What sowing does to the board, per ring index of the pit sown and seeds in it: kSow.add[o][n]
// is one seed in each of the n pits after o, around the ring as often as it takes (the origin
// included), kSow.keep[o] clears pit o and kSow.last[o][n] is the pit of the last seed.
struct SowingTables {
  std::array<std::array<Ring, 49>, 12> add{};
  std::array<Ring, 12> keep{};
  std::array<std::array<std::uint8_t, 49>, 12> last{};
  SowingTables() {
    for (std::size_t o = 0; o < 12; ++o) {
      for (std::size_t i = 0; i < 16; ++i) keep[o][i] = i == o ? 0 : 0xFF;
      for (std::size_t n = 0; n <= 48; ++n) {
        for (std::size_t i = 1; i <= n; ++i) ++add[o][n][(o + i) % 12];
        last[o][n] = static_cast<std::uint8_t>((o + n) % 12);
      }
    }
  }
};
const SowingTables kSow;

class Walk {
 public:
  explicit Walk(int limite) : limite_(limite) {}

  // A row-1 node. `floor`: the highest running value of the row-1 nodes above it, the root's aside.
  int Max(const Ring& board, int prof, int total, int alfa, int floor) {
    int max = kUnset;
    for (int c = 0; c < 6; ++c) {
      if (board[6 + c] == 0) continue;
      if (max != kUnset && max >= alfa) break;
      Ring child = board;
      const int t = total + Play(child, 6 + c, 1);
      const int v = Min(child, prof + 1, t, prof > 1 && max != kUnset ? std::max(floor, max) : floor);
      if (max == kUnset || v > max) max = v;
      if (prof == 1) {
        if (v > melhor) {
          melhor = v;
          melhores = {};
          melhores.Add(c);
        } else if (v == melhor) {
          melhores.Add(c);
        }
      }
    }
    return max;
  }

  // A row-0 node, stopped as soon as its value is one that a node above ignores.
  int Min(const Ring& board, int prof, int total, int floor) {
    int mini = kUnset;
    // Every leaf below is worth at most the running total, so when that is already ignored, the
    // first leaf is too and the node stops there.
    if (prof == limite_ && Ignored(total, floor) && RowHolds(board, 0)) return total;
    for (int c = 0; c < 6; ++c) {
      if (board[c] == 0) continue;
      if (Ignored(mini, floor)) break;
      Ring child = board;
      const int t = total - Play(child, c, 0);
      const int v = prof < limite_ ? Max(child, prof + 1, t, mini, floor) : t;
      if (mini == kUnset || v < mini) mini = v;
    }
    return mini;
  }

  int melhor = -1500;
  SecaColumns melhores;
  std::uint64_t nodes = 0;

 private:
  // A value of a row-0 node that no node above takes: below the best root value, or at most the
  // running value of a row-1 node above (its parent's is the rules' own cut-off).
  bool Ignored(int value, int floor) const { return value < melhor || value <= floor; }

  static bool RowHolds(const Ring& board, int row) {
    for (int k = 6 * row; k < 6 * row + 6; ++k)
      if (board[k] != 0) return true;
    return false;
  }

  // The move from ring index `from` with its relays, then the capture for `mover`: returns the
  // seeds captured.
  int Play(Ring& board, int from, int mover) {
    std::size_t at = static_cast<std::size_t>(from);
    int sowings = 0;
    do {
      const std::size_t n = board[at];
      board = (board & kSow.keep[at]) + kSow.add[at][n];
      at = kSow.last[at][n];
      ++sowings;
    } while (board[at] >= 2 && sowings < PiaSowing::kMaxSowings);
    nodes += static_cast<std::uint64_t>(sowings);
    const std::size_t facing = 11 - at;  // row 1 − row, pit 5 − pit
    if (board[facing] == 0 || static_cast<int>(at / 6) != mover) return 0;
    const int taken = board[facing] + 1;
    board[facing] = 0;
    board[at] = 0;
    return taken;
  }

  int limite_;
};

}  // namespace

PiaSearchResult PiaSearch::Search(const SecaGrid& board, int nivel) {
  PiaSearchResult result;
  Ring ring{};
  assert(SecaSowing::Total(board) <= 48);  // the sowing tables stop there
  for (int i = 0; i < 12; ++i) {
    ring[i] = static_cast<std::uint8_t>(board[i / 6][i % 6]);
    if (i >= 6 && ring[i] > 0) result.candidates.Add(i - 6);
  }
  if (nivel == 0) return result;
  Walk walk(Limite(nivel));
  walk.Max(ring, 1, 0, kUnset, kNoFloor);
  result.searched = true;
  result.limite = Limite(nivel);
  result.melhor = walk.melhor;
  result.melhores = walk.melhores;
  result.nodes = walk.nodes;
  return result;
}

}  // namespace tabuleiro
