#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tabuleiro {

// a + b held to the range of int: stored counters and balances may have been tampered with, and
// a win on top of the largest one must not wrap it round to a negative number. b is first held to
// what two ints can make, so the sum itself cannot overflow.
inline int SaturatingAdd(int a, std::int64_t b) {
  constexpr std::int64_t kLowest = std::numeric_limits<int>::min();
  constexpr std::int64_t kHighest = std::numeric_limits<int>::max();
  const std::int64_t sum = static_cast<std::int64_t>(a) + std::clamp(b, 2 * kLowest, 2 * kHighest);
  return static_cast<int>(std::clamp(sum, kLowest, kHighest));
}

}  // namespace tabuleiro
