#include "platform/engine/Random.h"

namespace tabuleiro::engine {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
  return pick(generator_);
}

float Random::Range(float minInclusive, float maxInclusive) {
  // Both ends can come out: the raw draw is scaled by the generator's largest value.
  double unit = static_cast<double>(generator_() - generator_.min()) /
                static_cast<double>(generator_.max() - generator_.min());
  return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * unit);
}

}  // namespace tabuleiro::engine
