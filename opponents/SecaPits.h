#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/SecaSowing.h"

namespace tabuleiro {
namespace seca_pits {

// For each origin pit (ring index) and number of seeds up to a full lap, the seeds each pit
// receives, as the sixteen board bytes in two words; and where the last seed of n seeds lands.
struct SowingTables {
  std::uint64_t add[12][12][2];
  std::uint8_t last[12][64];
};

constexpr SowingTables MakeSowingTables() {
  SowingTables tables{};
  for (int origin = 0; origin < 12; ++origin) {
    for (int n = 0; n < 12; ++n) {
      for (int i = 1; i <= n; ++i) {
        const int pit = (origin + i) % 12;
        tables.add[origin][n][pit / 8] |= std::uint64_t{1} << (8 * (pit % 8));
      }
    }
    for (int n = 1; n < 64; ++n)
      tables.last[origin][n] = static_cast<std::uint8_t>((origin + (n - 1) % 11 + 1) % 12);
  }
  return tables;
}

inline constexpr SowingTables kSowing = MakeSowingTables();

}  // namespace seca_pits

// The search's own copy of a Seca board: twelve byte counters on the ring (row 0 pits 0..5, then
// row 1 pits 0..5), padded to sixteen bytes so that copying a board is one move and testing a row is
// one masked load. It gives the same results as SecaSowing and SecaHeuristics on SecaGrid boards,
// computed with bit masks and small tables instead of loops over the pits.
struct alignas(16) SecaPits {
  std::uint8_t c[16];

  static SecaPits FromGrid(const SecaGrid& grid);

  static constexpr std::uint64_t kRowMask = 0xFFFFFFFFFFFFull;  // six byte counters

  std::uint64_t RowBits(int p) const {
    std::uint64_t word;
    std::memcpy(&word, c + 6 * p, sizeof word);
    return word & kRowMask;
  }
  bool RowEmpty(int p) const { return RowBits(p) == 0; }
  // Bit 8k + 7 is set when pit k of row p holds seeds (a byte plus 127 carries into its top bit).
  std::uint64_t FilledPits(int p) const { return (RowBits(p) + 0x7F7F7F7F7F7Full) & 0x808080808080ull; }
  int RowSum(int p) const {
    // The product's sixth byte is the sum of the six (no sum carries: the board holds 48 seeds).
    return static_cast<int>((RowBits(p) * 0x010101010101ull) >> 40) & 0xFF;
  }
  // Some pit of row p reaches the other row (SecaSowing::podepassar).
  bool CanReach(int p) const {
    const std::uint8_t* r = c + 6 * p;
    return r[5] >= 1 || r[4] >= 2 || r[3] >= 3 || r[2] >= 4 || r[1] >= 5 || r[0] >= 6;
  }

  // Plays pit `pit` of row `p`, which holds seeds, with the capture for p; returns the seeds taken.
  int Play(int p, int pit) {
    using seca_pits::kSowing;
    const int origin = 6 * p + pit;
    // The whole sowing happens in two registers and is stored once: a byte store followed by a
    // wide load of the same bytes would stall.
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, c, sizeof low);
    std::memcpy(&high, c + 8, sizeof high);
    const int shift = 8 * (origin & 7);
    const std::uint64_t clear = ~(std::uint64_t{0xFF} << shift);
    int n;
    if (origin < 8) {
      n = static_cast<int>((low >> shift) & 0xFF);
      low &= clear;
    } else {
      n = static_cast<int>((high >> shift) & 0xFF);
      high &= clear;
    }
    // No pit ever holds more than the board's seeds, so the byte sums never carry.
    if (n <= 11) {
      low += kSowing.add[origin][n][0];
      high += kSowing.add[origin][n][1];
    } else {
      const std::uint64_t laps = static_cast<std::uint64_t>(n / 11);
      const int rest = n % 11;
      low += kSowing.add[origin][11][0] * laps + kSowing.add[origin][rest][0];
      high += kSowing.add[origin][11][1] * laps + kSowing.add[origin][rest][1];
    }
    // The capture, without branches (whether a sowing captures is anybody's guess): the run of
    // pits holding 2 or 3 that ends at the last seed's pit, in the other row.
    const int last = kSowing.last[origin][n];
    const int other = 1 - p;
    const bool lands = (last >= 6) == (other == 1);
    const int at = (last - 6 * other) * lands;
    const std::uint64_t row = (other == 0 ? low : (low >> 48) | (high << 16)) & kRowMask;
    // A byte becomes zero exactly when it held 2 or 3; its top bit is set when it is not zero.
    const std::uint64_t x = (row | 0x010101010101ull) ^ 0x030303030303ull;
    const std::uint64_t other23 = (((x & 0x7F7F7F7F7F7Full) + 0x7F7F7F7F7F7Full) | x) & 0x808080808080ull;
    const std::uint64_t upTo = (std::uint64_t{1} << (8 * at + 8)) - 1;
    // One above the highest pit up to `at` not holding 2 or 3 (0 when there is none: the marker bit).
    const int stop = (63 - std::countl_zero((other23 & upTo) << 8 | 0x80)) >> 3;
    const std::uint64_t run = upTo & ~((std::uint64_t{1} << (8 * stop)) - 1) & (std::uint64_t{0} - lands);
    const std::uint64_t taken = row & run;
    low &= ~(other == 0 ? run : run << 48);
    high &= ~(other == 0 ? 0 : run >> 16);
    std::memcpy(c, &low, sizeof low);
    std::memcpy(c + 8, &high, sizeof high);
    return static_cast<int>((taken * 0x010101010101ull) >> 40) & 0xFF;
  }

  // A quick guess, without playing, of the seeds a move of pit `pit` of row `p` takes: what the
  // pit of its last seed would hold, when that is 2 or 3 and in the other row. For move ordering.
  int CaptureGuess(int p, int pit) const {
    const int origin = 6 * p + pit;
    const int n = c[origin];
    const int last = seca_pits::kSowing.last[origin][n];
    const int made = c[last] + 1 + (n - 1) / 11;
    return made * (((last >= 6) != (p == 1)) & ((made | 1) == 3));
  }

  // SecaSowing::totjog.
  int Mobility(int p) const;
  // SecaHeuristics::ExtremeHouseValue, given the board's seeds.
  int ExtremeHouseValue(int difjog, int seeds) const;
  // Bounds of the leaf heuristic (CorriOruValue for 10 seeds or fewer, nothing for 11 to 13,
  // ExtremeHouseValue for 14 or more) that need no mobility count; `seeds` is the board's.
  void HeuristicRange(int seeds, int& lowest, int& highest) const {
    const int rowZero = RowSum(0);
    if (seeds <= 10) {
      EndgameRange(seeds - rowZero, rowZero, lowest, highest);
      return;
    }
    lowest = highest = 0;
    if (seeds <= 13) return;
    // Every value ExtremeHouseValue can give, whatever the mobility and the houses.
    if (seeds - rowZero < 5) lowest = -3;
    if (rowZero < 5) highest = 3;
    if (seeds <= 16) {
      lowest = std::min(lowest, 6 - seeds);
      highest = std::max(highest, seeds - 6);
    } else if (seeds > 17) {
      lowest -= (lowest + seeds) * WeakBackPits(1);
      highest += (seeds - highest) * WeakBackPits(0);
    }
  }
  // SecaPositionKey::Pack.
  std::uint64_t Pack() const {
    std::uint64_t key = 0;
    for (int i = 0; i < 12; ++i) {
      const int n = c[i];
      key = ((key << n) | ((std::uint64_t{1} << n) - 1)) << 1;
    }
    return key;
  }

 private:
  int Casa(int p, int lead, int seeds) const;
  // SecaHeuristics::Casatraseirasfracos.
  bool WeakBackPits(int p) const {
    const std::uint8_t* row = c + 6 * p;
    return (row[0] <= 1) & (row[1] <= 1) & (row[2] <= 2);
  }
  // SecaHeuristics::CorriOruRange.
  static void EndgameRange(int sementAI, int sementPL, int& lowest, int& highest);
};

}  // namespace tabuleiro
