/*
 * Counts thresholds up to the player's points, so 18 points pass 12 and 18 for level 3.
 */
#include "server/service/Awards.h"

namespace tabuleiro::server {

std::int64_t LevelForPoints(std::int64_t points) {
  std::int64_t level = 1;
  std::int64_t threshold = 12;
  while (threshold <= points) {
    ++level;
    threshold = static_cast<std::int64_t>(static_cast<float>(threshold) * 1.5f);
  }
  return level;
}

}  // namespace tabuleiro::server
