#include "opponents/SecaPits.h"

#include <algorithm>
#include <array>
#include <bit>

#include "opponents/SecaHeuristics.h"

namespace tabuleiro {
namespace {

constexpr int Numjogadas(int a, int e, int seeds) {
  if (a >= e) return 0;
  const int m = e - a;
  const int terms = std::min(m - 1, seeds);
  return 1 + terms * m - terms * (terms + 1) / 2;
}

// SecaSowing::Caso for pit a holding s seeds, with the passing columns after it (up to 4) in `after`.
constexpr int Caso(int a, int s, unsigned after) {
  const int n = std::popcount(after);
  const int c1 = std::countr_zero(after);
  const int d = c1 - a;
  if (d >= s) return Numjogadas(a, c1, s);
  if (n == 1) return Numjogadas(a, 5, s) - d * (5 - c1);
  const unsigned rest = after & (after - 1);
  const int j = std::countr_zero(rest);
  if (n == 2) {
    const int g = j - c1;
    if (g > 1) return Numjogadas(a, j, s) - (j - a < s ? c1 - 4 + g * (d + 1) : d * g);
    if (j - a < s) return a + Numjogadas(a, 5, s) - c1 - (j - a) * (4 - c1);
    return Numjogadas(a, c1, s);
  }
  if (n == 3) {
    const int k = std::countr_zero(rest & (rest - 1));
    switch (a + c1 * j * k) {
      case 6:
        return s < 4 ? 1 : 2;
      case 8:
        return s == 2 ? 1 : 2;
      case 25:
        return 1;
      default:
        return 2;
    }
  }
  return 1;
}

// What pit a adds to its row's mobility count, by its seeds (5 standing for "5 or more"), the row's
// passing pits (bit k: pit k reaches the other row with positive reach) and whether the other
// row's pit 0 passes.
using ContributionTable = std::array<std::int16_t, 6 * 6 * 64 * 2>;

constexpr int ContributionIndex(int a, int seeds, unsigned passing, bool otherPasses) {
  return ((a * 6 + seeds) * 64 + static_cast<int>(passing)) * 2 + (otherPasses ? 1 : 0);
}

constexpr ContributionTable MakeContributions() {
  ContributionTable table{};
  for (int a = 0; a < 6; ++a) {
    for (int s = 1; s <= 4; ++s) {
      for (unsigned passing = 0; passing < 64; ++passing) {
        if ((passing >> a) & 1u) continue;
        const unsigned after = passing & 0x1Fu & ~((2u << a) - 1);
        for (int end = 5; end <= 6; ++end) {
          const int value = after == 0 ? Numjogadas(a, end, s) : Caso(a, s, after);
          table[ContributionIndex(a, s, passing, end == 6)] = static_cast<std::int16_t>(value);
        }
      }
    }
  }
  return table;
}

// The number of leading pits of a row (from pit 0) that are too full to be fed: pit j holds more
// than 5 − j. A sowing of positive reach must land past them.
constexpr int FullPrefix(const std::uint8_t* row) {
  int j = 0;
  while (j < 6 && row[j] > 5 - j) ++j;
  return j;
}

constexpr ContributionTable kContributions = MakeContributions();

}  // namespace

SecaPits SecaPits::FromGrid(const SecaGrid& grid) {
  SecaPits pits{};
  for (int p = 0; p < 2; ++p) {
    for (int k = 0; k < 6; ++k) pits.c[6 * p + k] = static_cast<std::uint8_t>(grid[p][k]);
  }
  return pits;
}

int SecaPits::Mobility(int p) const {
  const std::uint8_t* own = c + 6 * p;
  const std::uint8_t* other = c + 6 * (1 - p);
  // A pit passes when it lands past the other row's full prefix.
  const int otherFull = FullPrefix(other);
  unsigned passing = 0;
  if (otherFull < 6) {
    for (int k = 0; k < 6; ++k) {
      if (own[k] + k - 6 >= otherFull) passing |= 1u << k;
    }
  }
  const int ownFull = FullPrefix(own);
  const bool otherPasses = ownFull < 6 && other[0] - 6 >= ownFull;
  int total = 0;
  for (int a = 0; a < 6; ++a) {
    total += kContributions[ContributionIndex(a, std::min<int>(own[a], 5), passing, otherPasses)];
  }
  return total;
}

int SecaPits::Casa(int p, int lead, int seeds) const {
  if (seeds <= 13 || lead <= 0) return 0;
  const std::uint8_t* row = c + 6 * p;
  int kept = 0;
  int keptReach = 0;
  for (int k = 0; k < 6; ++k) {
    const int x = k + row[k] - 6;
    const int r = x + 1;
    if ((r <= 16 || (x >= 22 && x <= 27)) && r > keptReach) {
      kept = k;
      keptReach = r;
    }
  }
  const int h = keptReach >= 18 ? keptReach - 11 : keptReach;
  return h + seeds - row[kept] - 1 > 12 ? h : -1;
}

int SecaPits::ExtremeHouseValue(int difjog, int seeds) const {
  const int hc = Casa(1, difjog, seeds);
  const int hp = Casa(0, -difjog, seeds);
  if (difjog <= 0) {
    if (hc > 8 || hp < 10 || hp > 16) return hp > 6 && RowSum(1) < 5 ? -3 : 0;
    if (seeds > 17 && WeakBackPits(1)) return -seeds;
    return seeds <= 16 ? 6 - seeds : 0;
  }
  if (hc < 10 || hc > 16 || hp > 8) return hc > 6 && RowSum(0) < 5 ? 3 : 0;
  if (seeds > 17 && WeakBackPits(0)) return seeds;
  return seeds <= 16 ? seeds - 6 : 0;
}

void SecaPits::EndgameRange(int sementAI, int sementPL, int& lowest, int& highest) {
  SecaHeuristics::CorriOruRange(sementAI, sementPL, lowest, highest);
}

}  // namespace tabuleiro
