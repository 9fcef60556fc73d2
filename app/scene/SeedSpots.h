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

// A store: the long hollow at each end of the board where a player's captured seeds lie (board
// units, centred on the store object; x across the board, z along its depth).
inline constexpr float kStoreX = 0.475f;  // player 0's store at +x, player 1's at -x
inline constexpr float kStoreHalfWidth = 0.055f;
inline constexpr float kStoreHalfLength = 0.18f;
inline constexpr float kStoreCorner = 0.03f;
// Up to this many seeds in a store, all lie on its floor.
inline constexpr int kStoreFloorSeeds = 33;

// The resting spots of a store's seeds, in the order the seeds arrive (store-local board units, y
// the height above its floor): rows of three across the store from its middle toward both ends,
// then a second layer in the hollows of the first, enough for all 48 seeds.
std::vector<engine::Vec3> StoreSpots();

}  // namespace tabuleiro::scene
