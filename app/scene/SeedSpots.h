#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace tabuleiro::scene {

// Seed diameter the spots leave room for (board units): the largest random seed scale.
inline constexpr float kSeedRoom = 0.0295f;
// Height of one layer of seeds lying in the hollows of the layer below (board units).
inline constexpr float kSeedLayer = 0.016f;

// Up to this many seeds in a pit, no seed lies over another's middle.
inline constexpr int kSeedsApart = 25;

// The resting spots of the seeds of one pit, in the order the seeds arrive (pit-local board units;
// y is the height above the pit floor). The first eight lie side by side on the floor, the next
// ones in the hollows of the layer below, so that every seed of a pit shows; there are enough
// spots for all 48 seeds.
std::vector<engine::Vec3> SeedSpots();

}  // namespace tabuleiro::scene
