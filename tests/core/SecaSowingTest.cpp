/*
 * Checks the sowing and capture rules of SecaSowing on small hand-set boards and in random play. A
 * position goes in through Load, a move runs with SiMoverPedras, and Read gives the board back, so
 * whole rows are compared as well as the capture counters. The table of moves also asks Sow and
 * LastSeed where the last seed falls, which ties both to the full move. Random play compares the
 * full move with LiteralMove, which sows seed by seed through NextPit and leaves the capture to
 * SiVerificaGanho. The remaining tests pin the numbers returned for reach, false fire and
 * mobility.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "core/SecaSowing.h"
#include "tests/core/LiveBoard.h"

namespace tabuleiro {
namespace {

using Rows = tests::Board;
using tests::Load;
using tests::Read;

// One move and its outcome. `last` is the pit where the last seed falls, even if a capture then
// empties it, while `after` is the board once captured seeds are gone. The seeds of `before` must
// therefore equal those of `after` plus `captured`: in the chain case, 12 = 7 + 5.
struct MoveCase {
  // Used as the suffix of the test's name, so it must be unique in the table and hold no spaces or
  // punctuation.
  std::string name;
  Rows before;
  int campo;
  int player;
  Rows after;
  SecaPit last;
  int captured;  // by the mover
  bool reachedOtherRow;
};

class SecaMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(SecaMoveTest, SowsSkipsOriginAndCaptures) {
  const MoveCase& c = GetParam();
  SecaGrid board;
  Load(board, c.before);
  // Sow gets its own copy, so that the full move further down starts from the position as the case
  // gives it.
  SecaGrid sown;
  Load(sown, c.before);
  const SecaPit last = SecaSowing::Sow(sown, c.campo, c.player);
  EXPECT_EQ(last.row, c.last.row);
  EXPECT_EQ(last.pit, c.last.pit);
  const int seeds = c.before[c.player][c.campo];
  // LastSeed is given no board, only origin and seed count, so it must allow for the skipped
  // origin itself. A lap feeds the 11 other pits: 23 seeds from row 1 pit 2 make two laps with 22,
  // and the last one falls on pit 3.
  const SecaPit predicted = SecaSowing::LastSeed(c.campo, c.player, seeds);
  EXPECT_EQ(predicted.row, c.last.row);
  EXPECT_EQ(predicted.pit, c.last.pit);

  // Two different non-zero values show both effects at once: a counter that was not reset would
  // keep its 7 or 9, and a write to the wrong counter would change the one that must stay.
  SecaCaptures captures{7, 9};
  const bool reached = SecaSowing::SiMoverPedras(board, c.campo, c.player, c.player, captures);
  EXPECT_EQ(Read(board), c.after);
  EXPECT_EQ(reached, c.reachedOtherRow);
  // The mover's counter is reset and holds this move's capture; the other keeps its old value.
  EXPECT_EQ(c.player == 1 ? captures.eucomi : captures.elecomeu, c.captured);
  EXPECT_EQ(c.player == 1 ? captures.elecomeu : captures.eucomi, c.player == 1 ? 7 : 9);
}

// The cases sit on the edges of the rules. Eleven seeds end just before the origin and twelve go
// one pit past it. A last pit making 2 or 3 is taken, while 1 and 4 are not. The chain runs
// backwards from the last pit and ends at the first pit holding another count, or at pit 0 without
// going on into the mover's row. In SownPastPitsAreNotTaken the pits making 2 and 3 stay, because
// the last one makes 6 and the chain never starts.
INSTANTIATE_TEST_SUITE_P(Moves, SecaMoveTest,
                         testing::Values(MoveCase{"ElevenFromPit3StaysInOwnRow",
                                                  {{{4, 4, 4, 11, 4, 4}, {4, 4, 4, 4, 4, 4}}},
                                                  3,
                                                  0,
                                                  {{{5, 5, 5, 0, 5, 5}, {5, 5, 5, 5, 5, 5}}},
                                                  {0, 2},
                                                  0,
                                                  true},
                                         MoveCase{"TwelveFromPit0GoesRoundSkippingOrigin",
                                                  {{{12, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
                                                  0,
                                                  0,
                                                  {{{0, 2, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}}},
                                                  {0, 1},
                                                  0,
                                                  true},
                                         MoveCase{"TwentyThreeGoesRoundTwice",
                                                  {{{0, 0, 0, 0, 0, 0}, {0, 0, 23, 0, 0, 0}}},
                                                  2,
                                                  1,
                                                  {{{2, 2, 2, 2, 2, 2}, {2, 2, 0, 3, 2, 2}}},
                                                  {1, 3},
                                                  0,
                                                  true},
                                         MoveCase{
                                             "ChainTakesThreeAndTwoStopsAtFour",
                                             // Sowing 6 from row 1 pit 4: row 1 pit 5, then row 0 pits 0..4.
                                             {{{0, 0, 3, 1, 2, 0}, {0, 0, 0, 0, 6, 0}}},
                                             4,
                                             1,
                                             {{{1, 1, 4, 0, 0, 0}, {0, 0, 0, 0, 0, 1}}},
                                             {0, 4},
                                             5,
                                             true},
                                         MoveCase{"PitZeroMakingTwoIsTakenAloneNotTheOwnRow",
                                                  {{{1, 4, 4, 4, 4, 4}, {0, 0, 0, 3, 2, 2}}},
                                                  3,
                                                  1,
                                                  {{{0, 4, 4, 4, 4, 4}, {0, 0, 0, 0, 3, 3}}},
                                                  {0, 0},
                                                  2,
                                                  true},
                                         MoveCase{"LastSeedMakingOneTakesNothing",
                                                  {{{0, 4, 4, 4, 4, 4}, {0, 0, 0, 0, 0, 1}}},
                                                  5,
                                                  1,
                                                  {{{1, 4, 4, 4, 4, 4}, {0, 0, 0, 0, 0, 0}}},
                                                  {0, 0},
                                                  0,
                                                  true},
                                         MoveCase{"LastSeedMakingFourTakesNothing",
                                                  {{{3, 3, 4, 4, 4, 4}, {0, 0, 0, 0, 0, 1}}},
                                                  5,
                                                  1,
                                                  {{{4, 3, 4, 4, 4, 4}, {0, 0, 0, 0, 0, 0}}},
                                                  {0, 0},
                                                  0,
                                                  true},
                                         MoveCase{"SownPastPitsAreNotTaken",
                                                  {{{0, 0, 0, 0, 0, 3}, {1, 2, 5, 0, 0, 0}}},
                                                  5,
                                                  0,
                                                  {{{0, 0, 0, 0, 0, 0}, {2, 3, 6, 0, 0, 0}}},
                                                  {1, 2},
                                                  0,
                                                  true},
                                         MoveCase{"OwnRowMoveNeverReachesTheOtherRow",
                                                  {{{2, 2, 0, 0, 0, 0}, {2, 2, 2, 2, 2, 2}}},
                                                  0,
                                                  0,
                                                  {{{0, 3, 1, 0, 0, 0}, {2, 2, 2, 2, 2, 2}}},
                                                  {0, 2},
                                                  0,
                                                  false}),
                         [](const testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

TEST(SecaSowingTest, PlayerZeroCaptureGoesToElecomeu) {
  SecaGrid board;
  Load(board, {{{0, 0, 0, 0, 0, 3}, {1, 2, 5, 0, 0, 0}}});
  SecaCaptures captures{9, 9};
  SecaSowing::SiMoverPedras(board, 5, 0, 0, captures);
  // The last seed makes row 1 pit 2 hold 6: nothing is taken.
  EXPECT_EQ(captures.elecomeu, 0);
  // The same row 1 with one seed less to sow, so the last seed falls on pit 1 instead of pit 2.
  // The counters are deliberately not set up again: elecomeu comes in as 0 from the move before
  // and eucomi still has its 9.
  Load(board, {{{0, 0, 0, 0, 0, 2}, {1, 2, 5, 0, 0, 0}}});
  SecaSowing::SiMoverPedras(board, 5, 0, 0, captures);
  EXPECT_EQ(captures.elecomeu, 5);  // row 1 pit 1 makes 3, then pit 0 makes 2
  EXPECT_EQ(captures.eucomi, 9);
  EXPECT_EQ(Read(board), (Rows{{{0, 0, 0, 0, 0, 0}, {0, 0, 5, 0, 0, 0}}}));
}

TEST(SecaSowingTest, CaptureCountsForTheSimulatedPlayerNotTheMover) {
  // The capture test follows `sivez`: a last seed in row 1 is "own row" for sivez 1 and takes nothing.
  SecaGrid board;
  Load(board, {{{0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0}}});
  SecaCaptures captures{5, 5};
  // Row 0 moves, but the fourth argument makes player 1 the one who captures. The seed brings row
  // 1 pit 0 to 2, which would be taken if that argument were 0.
  SecaSowing::SiMoverPedras(board, 5, 0, 1, captures);
  EXPECT_EQ(board[1][0], 2);
  // The counter of the simulated player is the one reset, even though nothing was taken and the
  // other player moved.
  EXPECT_EQ(captures.eucomi, 0);
  EXPECT_EQ(captures.elecomeu, 5);
}

TEST(SecaSowingTest, EmptyPitChangesNothing) {
  SecaGrid board;
  const Rows rows{{{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}}};
  Load(board, rows);
  SecaCaptures captures{1, 2};
  EXPECT_FALSE(SecaSowing::SiMoverPedras(board, 0, 0, 0, captures));
  EXPECT_EQ(Read(board), rows);
  // An empty pit leaves the counter alone as well. A real move would have reset it to 0, so after
  // such a call the counter still describes an earlier move.
  EXPECT_EQ(captures.elecomeu, 1);
}

// Seed by seed, as the move is described: the result that the pit-0 test gives at the end of each
// pass over a row, the last pass ending after the capture.
bool LiteralMove(SecaGrid& board, int campo, int player, SecaCaptures& captures) {
  // Read before the first seed is sown, since the answer depends on how this pit compares with its
  // count at the start.
  const int before = board[1 - player][0];
  int n = board[player][campo];
  board[player][campo] = 0;
  bool changed = false;
  SecaPit at{player, campo};
  while (n > 0) {
    at = SecaSowing::NextPit(at);
    // The seed stays in hand: n is not lowered, so it goes to the next pit and the origin ends the
    // move empty.
    if (at.row == player && at.pit == campo) continue;
    ++board[at.row][at.pit];
    --n;
    // This check is needed because a later capture can restore the starting count. Take 12 seeds
    // from row 0 pit 5 with row 1 pit 0 empty: the first pass brings that pit to 1 and sets the
    // flag here, the twelfth seed makes it 2, and the capture empties it again, so the final
    // comparison alone would see no change. When the last seed falls on pit 5, n is 0 and the
    // comparison is left to the return, after the capture.
    if (n > 0 && at.pit == 5 && board[1 - player][0] != before) changed = true;
  }
  SecaSowing::SiVerificaGanho(board, at.row, at.pit, player, captures);
  return changed || board[1 - player][0] != before;
}

// The generator has a fixed seed, so every run plays the same games and a failure can be repeated.
// An ASSERT ends the whole test at the first difference, which keeps one wrong move from causing a
// trail of later ones.
TEST(SecaSowingTest, RandomPlayMatchesSeedBySeedSowingAndConservesSeeds) {
  std::mt19937 random(12345);
  for (int game = 0; game < 200; ++game) {
    SecaGrid board;
    Load(board, {{{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}});
    int captured = 0;
    for (int move = 0, player = 0; move < 200 && SecaSowing::Total(board) > 0; ++move, player = 1 - player) {
      // Without this exit the draw below would loop forever on a row with no seeds.
      if (SecaSowing::siCampoVazio(board, player)) break;
      int campo;
      do {
        campo = static_cast<int>(random() % 6);
      } while (board[player][campo] == 0);
      // Copied before the move, because SiMoverPedras changes `board` in place and both versions
      // must start from the same position.
      SecaGrid literal;
      for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 6; ++k) literal[p][k] = board[p][k];
      }
      // New counters for each move, so that their sum is this move's capture alone and can be
      // added to the running total.
      SecaCaptures captures;
      SecaCaptures literalCaptures;
      const bool reached = SecaSowing::SiMoverPedras(board, campo, player, player, captures);
      ASSERT_EQ(LiteralMove(literal, campo, player, literalCaptures), reached);
      ASSERT_EQ(Read(literal), Read(board));
      ASSERT_EQ(literalCaptures.elecomeu + literalCaptures.eucomi, captures.elecomeu + captures.eucomi);
      captured += captures.elecomeu + captures.eucomi;
      // Seeds only move between pits or into captures, so the starting 12 pits of 4 must still add
      // up to 48 after each move.
      ASSERT_EQ(SecaSowing::Total(board) + captured, 48);
    }
  }
}

struct ReachCase {
  Rows board;
  int player;
  bool podepassar;
  int fogoFalsoOfOther;  // siFogoFalso(1 - player)
};

// A pit reaches the other row when its index plus its seeds is at least 6: pit 5 with one seed
// does, pit 4 with one does not. siFogoFalso is asked about the opposite row and gives 3000 only
// in the cases where that row is empty and `player` can reach it. If either condition is missing
// it gives 0.
TEST(SecaSowingTest, ReachAndFalseFire) {
  const ReachCase cases[] = {
      // Pit 5 with one seed reaches the other row.
      {{{{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1}}}, 1, true, 3000},
      // Pit 4 with one seed stays at home.
      {{{{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0}}}, 1, false, 0},
      // The other row holds seeds: never a false fire.
      {{{{0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 1}}}, 1, true, 0},
      // Pit 0 with six seeds reaches.
      {{{{6, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}}, 0, true, 3000},
  };
  for (const ReachCase& c : cases) {
    SecaGrid board;
    Load(board, c.board);
    EXPECT_EQ(SecaSowing::podepassar(board, c.player), c.podepassar);
    EXPECT_EQ(SecaSowing::siFogoFalso(board, 1 - c.player), c.fogoFalsoOfOther);
  }
  SecaGrid board;
  Load(board, {{{0, 0, 0, 9, 0, 0}, {0, 0, 0, 0, 0, 0}}});
  // The result is pit + seeds − 6, the column of the other row where the last seed falls: 3 + 9 −
  // 6 = 6, one past that row's last pit. A negative value means the seeds stay at home, as for the
  // empty pit 2 with 2 + 0 − 6 = −4.
  EXPECT_EQ(SecaSowing::Ondefica(board, 3, 0), 6);
  EXPECT_EQ(SecaSowing::Ondefica(board, 2, 0), -4);
}

struct MobilityCase {
  std::string why;
  Rows board;  // row 0 is the counted row
  int totjog;
};

// Neighbouring cases differ in little, so that a changed count points to one rule. Six seeds in
// row 1 pit 0 raise the second case from 5 to 6. The last two cases have the same row 0, and only
// the 6 and 5 placed in row 1, under the landing of pit 2, raise the count from 4 to 13.
TEST(SecaSowingTest, MobilityCount) {
  const MobilityCase cases[] = {
      {"pits of 0 or more than 4 count nothing", {{{0, 5, 0, 7, 0, 0}, {1, 2, 3, 4, 1, 2}}}, 0},
      {"one seed, nothing passing: numjogadas to 5", {{{1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}}, 5},
      {"other row's pit 0 passing: numjogadas to 6", {{{1, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0}}}, 6},
      {"seeds fall short of the passing pit", {{{2, 0, 0, 0, 5, 0}, {0, 0, 0, 0, 0, 0}}}, 6},
      {"one passing pit within reach", {{{3, 0, 5, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}}, 4},
      {"a full pit over the landing blocks the reach", {{{3, 0, 5, 0, 0, 0}, {6, 5, 0, 0, 0, 0}}}, 13},
  };
  for (const MobilityCase& c : cases) {
    SecaGrid board;
    Load(board, c.board);
    EXPECT_EQ(SecaSowing::totjog(board, 0), c.totjog) << c.why;
  }
}

// All three results fit pit + seeds − 5, less the covered columns of the other row that hold more
// than 5. Row 0 pit 2 gives 2 + 5 − 5 = 2, less one for the 6 in column 0. The empty pit 0 gives
// −5, and row 1 pit 1 gives 1 + 4 − 5 = 0.
TEST(SecaSowingTest, ReachOfAPit) {
  SecaGrid board;
  Load(board, {{{0, 0, 5, 0, 0, 0}, {6, 4, 0, 0, 0, 0}}});
  EXPECT_EQ(SecaSowing::TaPassaOru(board, 2, 0), 1);  // lands on columns 0, 1; column 0 holds 6 > 5
  EXPECT_EQ(SecaSowing::TaPassaOru(board, 0, 0), -5);
  EXPECT_EQ(SecaSowing::TaPassaOru(board, 1, 1), 0);  // 1 + 4 − 6 = −1
}

}  // namespace
}  // namespace tabuleiro
