/*
 * Judges a board without searching it. Small boards are looked up by the two row sums and the
 * mobility difference, in an index built once from kEndgame on the first call. For full boards
 * ExtremeHouseValue asks Casa about both rows with opposite leads, so at most one row gets a
 * non-zero house value, and then chooses a value from that, the seed count and how weak the back
 * pits are.
 */
#include "opponents/SecaHeuristics.h"

#include <algorithm>

namespace tabuleiro {
namespace {

// One line of the endgame table: for increasing `upTo`, the value when d ≤ upTo (and above the
// previous bound); `above` when d is greater than every bound.
struct EndgameLine {
  int sementAI;
  int sementPL;
  int count;
  int upTo[6];
  int value[6];
  int above;
};

// Only the first `count` bounds and values of a line are read, and the bounds must rise, since the
// lookup stops at the first that fits.
constexpr EndgameLine kEndgame[] = {
    {1, 2, 2, {-3, -1}, {-3, 0}, 3},
    {1, 3, 2, {-6, -2}, {-4, -2}, 4},
    {1, 4, 1, {-5}, {-5}, 5},
    {1, 5, 3, {-6, -4, -3}, {-6, 0, 4}, 6},
    {1, 6, 2, {-9, -3}, {-7, 0}, -7},
    {2, 1, 2, {1, 3}, {-3, 1}, 3},
    {2, 2, 2, {-1, 1}, {-4, 0}, 4},
    {2, 3, 1, {-1}, {-5}, 5},
    {2, 4, 2, {-3, -1}, {-6, 0}, 6},
    {2, 5, 3, {-3, -2, -1}, {-7, 3, 1}, 7},
    {2, 6, 2, {-8, -2}, {-9, 0}, 9},
    {3, 1, 2, {3, 5}, {0, 2}, 4},
    {3, 2, 1, {1}, {-5}, 5},
    {3, 3, 2, {-1, 1}, {-6, 0}, 6},
    {3, 4, 3, {-2, -1, 1}, {-7, -1, 1}, 7},
    {3, 5, 4, {-4, -2, -1, 1}, {-8, -2, 0, 2}, 8},
    {3, 6, 2, {-5, -1}, {-9, 0}, 9},
    {4, 1, 2, {1, 3}, {-5, 3}, 5},
    {4, 2, 2, {1, 2}, {-6, 0}, 6},
    {4, 3, 3, {-1, 1, 2}, {-7, -1, 1}, 7},
    {4, 4, 6, {-3, -2, -1, 1, 2, 3}, {-8, 0, -2, 0, 2, 0}, 8},
    {4, 5, 3, {-3, -1, 2}, {-9, -1, 1}, 9},
    {5, 1, 3, {2, 3, 6}, {-6, -4, 0}, 6},
    {5, 2, 3, {1, 2, 3}, {-7, -1, -3}, 7},
    {5, 3, 4, {-2, 1, 2, 4}, {-8, -2, 0, 2}, 8},
    {5, 4, 2, {1, 2}, {-1, 1}, 9},
    {6, 1, 2, {2, 6}, {-7, 0}, 7},
    {6, 2, 2, {1, 4}, {-8, 0}, 8},
    {6, 3, 2, {1, 4}, {-9, 0}, 9},
};

// The table's lines by row sums (the search reads them at nearly every small-board leaf).
struct EndgameIndex {
  // A pair of sums without a line, such as 5 and 5, keeps a null pointer and the range 0 to 0,
  // which agrees with the 0 that CorriOruValue returns for it.
  const EndgameLine* line[7][7]{};
  int lowest[7][7]{};
  int highest[7][7]{};
};

const EndgameIndex& Endgame() {
  static const EndgameIndex index = [] {
    EndgameIndex built;
    for (const EndgameLine& line : kEndgame) {
      built.line[line.sementAI][line.sementPL] = &line;
      int& lowest = built.lowest[line.sementAI][line.sementPL];
      int& highest = built.highest[line.sementAI][line.sementPL];
      // The range starts from `above`, which is a possible result too: sums 1 and 6 have the
      // values -7 and 0 and -7 above, so they give -7 to 0.
      lowest = highest = line.above;
      for (int i = 0; i < line.count; ++i) {
        lowest = std::min(lowest, line.value[i]);
        highest = std::max(highest, line.value[i]);
      }
    }
    return built;
  }();
  return index;
}

bool InTable(int sementAI, int sementPL) {
  return sementAI >= 0 && sementAI <= 6 && sementPL >= 0 && sementPL <= 6;
}

}  // namespace

// For sums 1 and 5, a difference of -4 fails the bound -6, meets the bound -4 and gives 0; a
// difference of -2 is past every bound and gives 6.
int SecaHeuristics::CorriOruValue(int sementAI, int sementPL, int difjog) {
  if (!InTable(sementAI, sementPL)) return 0;
  const EndgameLine* line = Endgame().line[sementAI][sementPL];
  if (line == nullptr) return 0;
  for (int i = 0; i < line->count; ++i) {
    if (difjog <= line->upTo[i]) return line->value[i];
  }
  return line->above;
}

void SecaHeuristics::CorriOruRange(int sementAI, int sementPL, int& lowest, int& highest) {
  const bool known = InTable(sementAI, sementPL);
  lowest = known ? Endgame().lowest[sementAI][sementPL] : 0;
  highest = known ? Endgame().highest[sementAI][sementPL] : 0;
}

int SecaHeuristics::Casa(const SecaGrid& board, int player, int mobilityLead) {
  const int seeds = SecaSowing::Total(board);
  if (seeds <= 13 || mobilityLead <= 0) return 0;
  int kept = 0;
  int keptReach = 0;
  for (int k = 0; k < 6; ++k) {
    const int x = SecaSowing::Ondefica(board, k, player);
    const int r = x + 1;
    // Reaches up to 16 or from 23 to 28 qualify; of equal reaches the lowest pit stays.
    if ((r <= 16 || (x >= 22 && x <= 27)) && r > keptReach) {
      kept = k;
      keptReach = r;
    }
  }
  // Reaches 23 to 28 become 12 to 17.
  const int h = keptReach >= 18 ? keptReach - 11 : keptReach;
  // With h 10, 20 seeds and 15 of them in the kept pit, 10 + 20 - 15 - 1 = 14 passes, so the
  // result is 10.
  return h + seeds - board[player][kept] - 1 > 12 ? h : -1;
}

bool SecaHeuristics::Casatraseirasfracos(const SecaGrid& board, int player) {
  return board[player][0] <= 1 && board[player][1] <= 1 && board[player][2] <= 2;
}

int SecaHeuristics::ExtremeHouseValue(const SecaGrid& board, int difjog) {
  const int seeds = SecaSowing::Total(board);
  const int hc = Casa(board, 1, difjog);
  const int hp = Casa(board, 0, -difjog);
  // Here hc is 0, as row 1 has no lead. With hp 12 and 15 seeds the result is 6 - 15 = -9.
  if (difjog <= 0) {
    if (hc > 8 || hp < 10 || hp > 16) return hp > 6 && SecaSowing::totaldeumlado(board, 1) < 5 ? -3 : 0;
    if (seeds > 17 && Casatraseirasfracos(board, 1)) return -seeds;
    return seeds <= 16 ? 6 - seeds : 0;
  }
  if (hc < 10 || hc > 16 || hp > 8) return hc > 6 && SecaSowing::totaldeumlado(board, 0) < 5 ? 3 : 0;
  if (seeds > 17 && Casatraseirasfracos(board, 0)) return seeds;
  return seeds <= 16 ? seeds - 6 : 0;
}

}  // namespace tabuleiro
