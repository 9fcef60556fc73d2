#pragma once

#include <cstdint>

namespace tabuleiro::server {

// What the game can award, so that the server takes no coin or point change on the client's word
// alone.
inline constexpr std::int64_t kVideoReward = 100;  // coins for a watched rewarded video
inline constexpr int kVideoRewardsPerDay = 20;
inline constexpr std::int64_t kMaxStake = 1000000;
inline constexpr std::int64_t kMaxPointsPerWin = 64;
// A stake is settled by a win or draw within this time, or it stays lost.
inline constexpr std::int64_t kStakeSettleSeconds = 6 * 60 * 60;

// The level that `points` reach on the ladder 12, 18, 27, 40, ... (each threshold the previous one
// times 1.5 in single precision, truncated): 1 below 12.
std::int64_t LevelForPoints(std::int64_t points);

}  // namespace tabuleiro::server
