#pragma once

#include <cstdint>
#include <random>

namespace tabuleiro::engine {

// The engine's seedable random generator; every random choice of the game draws from it so that
// a run with a fixed seed is reproducible.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : generator_(seed) {}
  void Seed(std::uint64_t seed) { generator_.seed(seed); }

  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 generator_;
};

}  // namespace tabuleiro::engine
