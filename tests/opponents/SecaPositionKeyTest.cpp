/*
 * Checks the two forms of a position key, the text and the packed 64-bit number. Fixed boards pin
 * the text layout, random boards go from text to number and back, and a list of near misses shows
 * which texts are refused.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "opponents/SecaPositionKey.h"

namespace tabuleiro {
namespace {

TEST(SecaPositionKeyTest, TextOfTheStartingBoard) {
  SecaGrid board;
  for (auto& row : board) {
    for (int& pit : row) pit = 4;
  }
  EXPECT_EQ(SecaPositionKey::Text(board), "4_4_4_4_4_4_4_4_4_4_4_4_");
  // Uneven rows show that row 0 is written first and that counts of two digits are kept whole.
  const SecaGrid mixed = {{0, 12, 3, 0, 0, 1}, {10, 0, 0, 2, 0, 0}};
  EXPECT_EQ(SecaPositionKey::Text(mixed), "0_12_3_0_0_1_10_0_0_2_0_0_");
}

TEST(SecaPositionKeyTest, PackedAndTextFormsMatchOneToOne) {
  std::mt19937 random(77);
  std::set<std::uint64_t> packs;
  std::set<std::string> texts;
  for (int n = 0; n < 20000; ++n) {
    SecaGrid board{};
    // At most 48 seeds, within the 52 that a key can pack.
    const int seeds = static_cast<int>(random() % 49);
    for (int s = 0; s < seeds; ++s) {
      const int ring = static_cast<int>(random() % 12);
      ++board[ring / 6][ring % 6];
    }
    const std::string text = SecaPositionKey::Text(board);
    const std::uint64_t packed = SecaPositionKey::Pack(board);
    ASSERT_EQ(SecaPositionKey::PackText(text), packed) << text;
    ASSERT_EQ(SecaPositionKey::TextOfPacked(packed), text);
    packs.insert(packed);
    texts.insert(text);
  }
  // Equal set sizes mean that no two different texts met here share a packed number.
  EXPECT_EQ(packs.size(), texts.size());
}

TEST(SecaPositionKeyTest, OnlyKeysWrittenAsTheGameWritesThemPack) {
  const char* const others[] = {
      "",
      "4_4_4_4_4_4_4_4_4_4_4_4",     // no final separator
      "4_4_4_4_4_4_4_4_4_4_4_",      // eleven counts
      "4_4_4_4_4_4_4_4_4_4_4_4_4_",  // thirteen
      "04_4_4_4_4_4_4_4_4_4_4_4_",   // leading zero
      "-1_4_4_4_4_4_4_4_4_4_4_5_",   // negative
      "a_4_4_4_4_4_4_4_4_4_4_4_",    // not a number
      "4_4_4_4_4_4_4_4_4_4_4_4_ ",   // trailing text
      "53_0_0_0_0_0_0_0_0_0_0_0_",   // more seeds than a key packs
      "30_30_0_0_0_0_0_0_0_0_0_0_",
  };
  for (const char* key : others) EXPECT_FALSE(SecaPositionKey::PackText(key).has_value()) << key;
  // Exactly 52 seeds is the largest total that packs. The limit is on the sum, which is why 30 and
  // 30 are refused above although each is below 52.
  EXPECT_TRUE(SecaPositionKey::PackText("52_0_0_0_0_0_0_0_0_0_0_0_").has_value());
  EXPECT_TRUE(SecaPositionKey::PackText("0_0_0_0_0_0_0_0_0_0_0_0_").has_value());
}

}  // namespace
}  // namespace tabuleiro
