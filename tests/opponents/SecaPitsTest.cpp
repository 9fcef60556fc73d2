/*
 * Compares the compact board the search uses with the plain rules on many random boards, and pins
 * the leaf heuristics to fixed numbers. Each random board is built in both forms, every shared
 * question is put to both, and then one move is played on each and the results compared. The
 * heuristics tests use fixed tables of seeds and mobility differences instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/SecaSowing.h"
#include "opponents/SecaHeuristics.h"
#include "opponents/SecaPits.h"
#include "opponents/SecaPositionKey.h"

namespace tabuleiro {
namespace {

// Random boards of every size, from spread-out to piled-up, as a game can leave them.
void RandomBoard(std::mt19937& random, SecaGrid& board) {
  for (auto& row : board) {
    for (int& pit : row) pit = 0;
  }
  // From 0 to 48 seeds, the number a starting board holds.
  const int seeds = static_cast<int>(random() % 49);
  // The seeds fall only on the first spread entries of pits, which may repeat. With 1 they all
  // pile up in one pit; with 12 they can reach up to twelve.
  const int spread = 1 + static_cast<int>(random() % 12);
  int pits[12];
  for (int i = 0; i < 12; ++i) pits[i] = static_cast<int>(random() % 12);
  for (int s = 0; s < seeds; ++s) {
    // Pits 0 to 5 are row 0 and 6 to 11 are row 1, so 8 is row 1, column 2.
    const int ring = pits[random() % spread];
    ++board[ring / 6][ring % 6];
  }
}

bool SameBoard(const SecaPits& pits, const SecaGrid& grid) {
  for (int p = 0; p < 2; ++p) {
    for (int k = 0; k < 6; ++k) {
      // The compact form keeps both rows in one array, row 1 starting at index 6.
      if (pits.c[6 * p + k] != grid[p][k]) return false;
    }
  }
  return true;
}

TEST(SecaPitsTest, AgreesWithTheRulesOnRandomBoards) {
  std::mt19937 random(2024);
  for (int n = 0; n < 200000; ++n) {
    SecaGrid grid;
    RandomBoard(random, grid);
    SecaPits pits = SecaPits::FromGrid(grid);
    ASSERT_EQ(pits.Pack(), SecaPositionKey::Pack(grid));
    const int seeds = SecaSowing::Total(grid);
    for (int p = 0; p < 2; ++p) {
      ASSERT_EQ(pits.Mobility(p), SecaSowing::totjog(grid, p));
      ASSERT_EQ(pits.CanReach(p), SecaSowing::podepassar(grid, p));
      ASSERT_EQ(pits.RowEmpty(p), SecaSowing::siCampoVazio(grid, p));
      ASSERT_EQ(pits.RowSum(p), SecaSowing::totaldeumlado(grid, p));
    }
    const int d = pits.Mobility(1) - pits.Mobility(0);
    ASSERT_EQ(pits.ExtremeHouseValue(d, seeds), SecaHeuristics::ExtremeHouseValue(grid, d));
    // The bounds the search prunes with hold the leaf heuristic's value.
    const int heuristic = seeds <= 10   ? SecaHeuristics::CorriOruValue(SecaSowing::totaldeumlado(grid, 1),
                                                                        SecaSowing::totaldeumlado(grid, 0), d)
                          : seeds >= 14 ? SecaHeuristics::ExtremeHouseValue(grid, d)
                                        : 0;
    int lowest;
    int highest;
    pits.HeuristicRange(seeds, lowest, highest);
    ASSERT_LE(lowest, heuristic);
    ASSERT_GE(highest, heuristic);
    const int player = static_cast<int>(random() % 2);
    const int campo = static_cast<int>(random() % 6);
    // An empty pit cannot be played, so such a board only takes part in the comparisons above.
    if (grid[player][campo] == 0) continue;
    SecaCaptures captures;
    SecaSowing::SiMoverPedras(grid, campo, player, player, captures);
    const int taken = pits.Play(player, campo);
    // The grid rules count captures by side, so the field to read depends on who moved. Both forms
    // start from the same board and must agree on the seeds taken and on the pits left.
    ASSERT_EQ(taken, player == 1 ? captures.eucomi : captures.elecomeu);
    ASSERT_TRUE(SameBoard(pits, grid));
  }
}

// Many rows sit on either side of a step in the table. With 1 seed against 6, a difference of −9
// or −2 gives −7, while −8 and −3 give 0.
TEST(SecaHeuristicsTest, EndgameTable) {
  struct Case {
    int ai;
    int pl;
    int d;
    int value;
  };
  const Case cases[] = {
      {1, 6, 0, -7},  {6, 1, 7, 7},   {1, 6, -9, -7}, {1, 6, -8, 0}, {1, 6, -3, 0}, {1, 6, -2, -7},
      {1, 2, -3, -3}, {1, 2, -2, 0},  {1, 2, 0, 3},   {1, 5, -3, 4}, {1, 5, -4, 0}, {2, 5, -2, 3},
      {2, 5, -1, 1},  {2, 5, 0, 7},   {3, 1, 3, 0},   {3, 1, 4, 2},  {3, 1, 6, 4},  {4, 4, -3, -8},
      {4, 4, -2, 0},  {4, 4, -1, -2}, {4, 4, 1, 0},   {4, 4, 2, 2},  {4, 4, 3, 0},  {4, 4, 4, 8},
      {5, 2, 2, -1},  {5, 2, 3, -3},  {5, 2, 4, 7},   {5, 4, 1, -1}, {5, 4, 2, 1},  {5, 4, 3, 9},
      {6, 3, 1, -9},  {6, 3, 4, 0},   {6, 3, 5, 9},   {1, 1, 5, 0},  {0, 3, -9, 0}, {7, 2, 9, 0},
      {5, 5, 0, 0},   {6, 4, 2, 0},   {4, 6, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SecaHeuristics::CorriOruValue(c.ai, c.pl, c.d), c.value) << c.ai << "," << c.pl << " d=" << c.d;
  }
}

// Asks for the exact lowest and highest values over the sweep, which is stricter than the
// containment checked on random boards: a range that is too wide fails here.
TEST(SecaHeuristicsTest, EndgameRangeSpansEveryMobilityDifference) {
  for (int ai = 0; ai <= 8; ++ai) {
    for (int pl = 0; pl <= 8; ++pl) {
      int lowest;
      int highest;
      SecaHeuristics::CorriOruRange(ai, pl, lowest, highest);
      // Start values far outside the table's own, so the first value of the sweep replaces both.
      int seenLowest = 1000;
      int seenHighest = -1000;
      for (int d = -80; d <= 80; ++d) {
        seenLowest = std::min(seenLowest, SecaHeuristics::CorriOruValue(ai, pl, d));
        seenHighest = std::max(seenHighest, SecaHeuristics::CorriOruValue(ai, pl, d));
      }
      EXPECT_EQ(lowest, seenLowest) << ai << "," << pl;
      EXPECT_EQ(highest, seenHighest) << ai << "," << pl;
    }
  }
}

TEST(SecaHeuristicsTest, HouseValues) {
  // 20 seeds; row 1 leads in mobility; its pit 3 with 14 seeds lands at 11, reach 12.
  SecaGrid board = {{0, 0, 0, 1, 1, 1}, {1, 1, 1, 14, 0, 0}};
  const int lead = SecaSowing::totjog(board, 1) - SecaSowing::totjog(board, 0);
  ASSERT_GT(lead, 0);
  EXPECT_EQ(SecaHeuristics::Casa(board, 1), 12);
  EXPECT_EQ(SecaHeuristics::Casa(board, 0), 0);  // no lead, no house
  EXPECT_TRUE(SecaHeuristics::Casatraseirasfracos(board, 1));
  // These two changes together turn the answer; the test does not tell them apart.
  board[1][2] = 3;
  board[0][5] = 0;
  EXPECT_FALSE(SecaHeuristics::Casatraseirasfracos(board, 1));
  // A board of 13 seeds or fewer has no house.
  const SecaGrid small = {{0, 0, 0, 0, 0, 1}, {1, 0, 0, 10, 0, 0}};
  // The board holds 1 + 1 + 10 = 12 seeds, below the limit.
  EXPECT_EQ(SecaHeuristics::Casa(small, 1, 5), 0);
}

}  // namespace
}  // namespace tabuleiro
