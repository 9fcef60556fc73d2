#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/scene/GameWorld.h"
#include "app/scene/SeedSpots.h"
#include "core/OruManager.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro::tests {

// Checks that the seeds lying in `pit` show their count: each inside the pit, the seeds of one
// layer side by side without overlapping, a count that fits on the floor all on the floor, and (up
// to the count that allows it) no seed over another's middle.
inline void ExpectSeedsApart(const engine::SceneObject& pit) {
  const std::vector<engine::SceneObject*> seeds = OruManager::SeedsIn(&pit);
  auto radius = [](const engine::SceneObject* s) { return std::max(s->localScale.x, s->localScale.z) / 2; };
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    const engine::Vec3 a = seeds[i]->localPosition;
    EXPECT_LE(std::hypot(a.x, a.z) + radius(seeds[i]), scene::kPitRadius * 1.05f) << "seed " << i;
    if (seeds.size() <= 8) {
      EXPECT_NEAR(a.y, 0, 1e-3f) << "seed " << i << " of " << seeds.size();
    }
    for (std::size_t j = 0; j < i; ++j) {
      const engine::Vec3 b = seeds[j]->localPosition;
      const float apart = std::hypot(a.x - b.x, a.z - b.z);
      if (std::fabs(a.y - b.y) < scene::kSeedLayer / 2) {
        EXPECT_GE(apart, 0.97f * (radius(seeds[i]) + radius(seeds[j])))
            << "seeds " << j << " and " << i << " of " << seeds.size() << " overlap on one layer";
      }
      if (seeds.size() <= static_cast<std::size_t>(scene::kSeedsApart)) {
        EXPECT_GE(apart, 0.35f * scene::kSeedRoom)
            << "seed " << i << " lies over seed " << j << " of " << seeds.size();
      }
    }
  }
}

// Checks that the captured seeds lying in `store` show their count: each inside the store's
// hollow, the seeds of one layer side by side without overlapping, and a count that fits on the
// floor all on the floor.
inline void ExpectStoreSeedsApart(const engine::SceneObject& store) {
  const std::vector<engine::SceneObject*> seeds = OruManager::SeedsIn(&store);
  auto radius = [](const engine::SceneObject* s) { return std::max(s->localScale.x, s->localScale.z) / 2; };
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    const engine::Vec3 a = seeds[i]->localPosition;
    EXPECT_TRUE(seeds[i]->activeInHierarchy()) << "seed " << i;
    EXPECT_LE(std::fabs(a.x) + radius(seeds[i]), scene::kStoreHalfWidth * 1.02f) << "seed " << i;
    EXPECT_LE(std::fabs(a.z) + radius(seeds[i]), scene::kStoreHalfLength * 1.02f) << "seed " << i;
    if (seeds.size() <= static_cast<std::size_t>(scene::kStoreFloorSeeds)) {
      EXPECT_NEAR(a.y, 0, 1e-3f) << "seed " << i << " of " << seeds.size();
    }
    for (std::size_t j = 0; j < i; ++j) {
      const engine::Vec3 b = seeds[j]->localPosition;
      if (std::fabs(a.y - b.y) < scene::kSeedLayer / 2) {
        EXPECT_GE(std::hypot(a.x - b.x, a.z - b.z), 0.97f * (radius(seeds[i]) + radius(seeds[j])))
            << "seeds " << j << " and " << i << " of " << seeds.size() << " overlap on one layer";
      }
    }
  }
}

}  // namespace tabuleiro::tests
