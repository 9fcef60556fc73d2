#include "app/scene/SeedSpots.h"

#include <cmath>
#include <iterator>

namespace tabuleiro::scene {

namespace {

// Three layers, chosen one spot at a time as far from the seeds below as the pit allows: a
// square of four, then four more round it on the floor; a centre seed and eight round it on
// the second layer; eight on the third. x, layer, z (board units).
struct Spot {
  float x;
  int layer;
  float z;
};
constexpr Spot kPattern[] = {
    {-0.0155f, 0, -0.0155f}, {0.0155f, 0, -0.0155f}, {-0.0155f, 0, 0.0155f},
    {0.0155f, 0, 0.0155f},   {-0.041f, 0, 0},        {0, 0, 0.041f},
    {0.041f, 0, 0},          {0, 0, -0.041f},        {0, 1, 0},
    {-0.036f, 1, 0.021f},    {0.021f, 1, 0.036f},    {0.036f, 1, -0.021f},
    {-0.021f, 1, -0.036f},   {-0.012f, 1, 0.039f},   {0.039f, 1, 0.012f},
    {0.012f, 1, -0.039f},    {-0.039f, 1, -0.012f},  {-0.022f, 2, 0.003f},
    {0.003f, 2, 0.022f},     {0.022f, 2, -0.003f},   {-0.003f, 2, -0.022f},
    {-0.025f, 2, 0.033f},    {0.033f, 2, 0.025f},    {0.025f, 2, -0.033f},
    {-0.033f, 2, -0.025f},
};
constexpr int kPatternLayers = 3;
static_assert(std::size(kPattern) == kSeedsApart);
constexpr int kBoardSeeds = 48;

}  // namespace

std::vector<engine::Vec3> SeedSpots() {
  std::vector<engine::Vec3> spots;
  // Past the pattern it starts again higher up, turned by an eighth so no seed lies exactly
  // over one below.
  for (int round = 0; static_cast<int>(spots.size()) < kBoardSeeds; ++round) {
    const float turn = static_cast<float>(round) * 0.785398f;
    const float c = std::cos(turn), s = std::sin(turn);
    for (const Spot& spot : kPattern) {
      if (static_cast<int>(spots.size()) == kBoardSeeds) break;
      const int layer = spot.layer + round * kPatternLayers;
      spots.push_back(
          {spot.x * c - spot.z * s, static_cast<float>(layer) * kSeedLayer, spot.x * s + spot.z * c});
    }
  }
  return spots;
}

std::vector<engine::Vec3> StoreSpots() {
  constexpr float kStep = 0.031f;  // a little more than the largest seed
  constexpr int kFloorRows = kStoreFloorSeeds / 3;
  std::vector<engine::Vec3> spots;
  // Rows from the middle outward: a small pile lies in the middle of the store.
  auto rowsFromMiddle = [](int rows) {
    std::vector<float> offsets;
    for (int k = 0; static_cast<int>(offsets.size()) < rows; ++k) {
      const float middle = static_cast<float>(rows - 1) / 2;
      const float below = std::floor(middle) - static_cast<float>(k);
      const float above = std::ceil(middle) + static_cast<float>(k);
      offsets.push_back(below - middle);
      if (above != below && static_cast<int>(offsets.size()) < rows) offsets.push_back(above - middle);
    }
    return offsets;
  };
  for (float row : rowsFromMiddle(kFloorRows))
    for (float column : {0.0f, -1.0f, 1.0f}) spots.push_back({column * kStep, 0, row * kStep});
  for (float row : rowsFromMiddle(kFloorRows - 1)) {
    for (float column : {-0.5f, 0.5f}) {
      if (static_cast<int>(spots.size()) == kBoardSeeds) return spots;
      spots.push_back({column * kStep, kSeedLayer, row * kStep});
    }
  }
  return spots;
}

}  // namespace tabuleiro::scene
