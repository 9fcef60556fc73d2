/*
 * Feeds the same 50,000 sets to the packed map and to a std::map, then checks that size, lookups,
 * value bounds and iteration agree. The generator has a fixed seed, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "opponents/PackedPositionMap.h"

namespace tabuleiro {
namespace {

TEST(PackedPositionMapTest, BehavesLikeAMapThroughGrowth) {
  std::mt19937_64 random(3);
  PackedPositionMap map;
  std::map<std::uint64_t, int> expected;
  // Key 0 is a real position, so an empty map must not report it as present.
  EXPECT_EQ(map.Find(0), nullptr);
  for (int n = 0; n < 50000; ++n) {
    // Few distinct keys at first, so that many sets replace; key 0 (the empty board) included.
    const std::uint64_t key = n < 1000 ? random() % 300 : random();
    const int value = static_cast<int>(random() % 200) - 100;
    map.Set(key, value);
    expected[key] = value;
  }
  EXPECT_EQ(map.Size(), expected.size());
  int lowest = 0;
  int highest = 0;
  for (const auto& [key, value] : expected) {
    const int* found = map.Find(key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, value);
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  // Only an inequality is asked for: `expected` holds final values, while a bound may still
  // reflect a value that was since replaced.
  EXPECT_LE(map.Lowest(), lowest);
  EXPECT_GE(map.Highest(), highest);
  std::size_t visited = 0;
  map.ForEach([&](std::uint64_t key, int value) {
    ++visited;
    EXPECT_EQ(expected.at(key), value);
  });
  EXPECT_EQ(visited, expected.size());
  EXPECT_EQ(map.Find(PackedPositionMap::kNoKey - 1), nullptr);
}

}  // namespace
}  // namespace tabuleiro
