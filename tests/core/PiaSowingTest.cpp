#include <gtest/gtest.h>

#include <string>

#include "core/PiaSowing.h"
#include "tests/core/LiveBoard.h"

namespace tabuleiro {
namespace {

using tests::Board;
using tests::Load;
using tests::Read;

struct MoveCase {
  std::string name;
  Board before;
  SecaPit from;  // the mover's row and pit
  Board after;   // after the sowing, the relays and the capture
  SecaPit last;
  int sowings;
  bool cut;
  int captured;
};

class PiaMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(PiaMoveTest, SowsWithRelaysAndCaptures) {
  const MoveCase& c = GetParam();
  SecaGrid board;
  Load(board, c.before);
  const PiaMoveEnd end = PiaSowing::Relay(board, c.from);
  EXPECT_EQ(end.last.row, c.last.row);
  EXPECT_EQ(end.last.pit, c.last.pit);
  EXPECT_EQ(end.sowings, c.sowings);
  EXPECT_EQ(end.cut, c.cut);
  EXPECT_EQ(PiaSowing::Capture(board, end, c.from.row), c.captured);
  EXPECT_EQ(Read(board), c.after);
  EXPECT_EQ(tests::SeedsOn(c.after) + c.captured, tests::SeedsOn(c.before));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PiaMoveTest,
    testing::Values(
        // Pits 4 and 5 of row 0 and 0, 1, 2 of row 1 get one each; the last seed falls alone into
        // the opponent's row, which captures nothing.
        MoveCase{"FiveFromRow0Pit3EndInEmptyOpponentPit",
                 {{{1, 1, 1, 5, 1, 1}, {1, 1, 0, 1, 1, 1}}},
                 {0, 3},
                 {{{1, 1, 1, 0, 2, 2}, {2, 2, 1, 1, 1, 1}}},
                 {1, 2},
                 1,
                 false,
                 0},
        // The last seed alone in the mover's pit 2 takes it and the facing pit 3 of the other row.
        MoveCase{"CaptureOfSixWithFacingFive",
                 {{{2, 0, 0, 1, 1, 1}, {1, 1, 1, 5, 1, 1}}},
                 {0, 0},
                 {{{0, 1, 0, 1, 1, 1}, {1, 1, 1, 0, 1, 1}}},
                 {0, 2},
                 1,
                 false,
                 6},
        MoveCase{"RowOneCapturesFromRowZero",
                 {{{1, 1, 5, 1, 1, 1}, {0, 2, 0, 0, 1, 1}}},
                 {1, 1},
                 {{{1, 1, 0, 1, 1, 1}, {0, 0, 1, 0, 1, 1}}},
                 {1, 3},
                 1,
                 false,
                 6},
        MoveCase{"NoCaptureWhenTheFacingPitIsEmpty",
                 {{{2, 0, 0, 1, 1, 1}, {1, 1, 1, 0, 1, 1}}},
                 {0, 0},
                 {{{0, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 1, 1}}},
                 {0, 2},
                 1,
                 false,
                 0},
        // 0-5 gets the last seed of the first sowing and is lifted; its 3 seeds end on 1-2, which
        // is lifted too; its 2 end alone on 1-4.
        MoveCase{"RelaysSeveralTimesInOneMove",
                 {{{0, 0, 0, 0, 1, 2}, {1, 1, 1, 1, 0, 1}}},
                 {0, 4},
                 {{{0, 0, 0, 0, 0, 0}, {2, 2, 0, 2, 1, 1}}},
                 {1, 4},
                 3,
                 false,
                 0},
        // Twelve seeds go once round the ring, the emptied origin included, so the last one falls
        // back into it, alone.
        MoveCase{"TwelveSeedsEndInTheOrigin",
                 {{{0, 12, 0, 0, 0, 0}, {0, 0, 0, 0, 3, 0}}},
                 {0, 1},
                 {{{1, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 1}}},
                 {0, 1},
                 1,
                 false,
                 5},
        // The 50th sowing ends on an occupied pit: the move stops there, nothing lifted or taken.
        MoveCase{"FiftiethSowingOnAnOccupiedPitStops",
                 {{{5, 6, 7, 5, 4, 2}, {6, 1, 4, 1, 4, 3}}},
                 {0, 2},
                 {{{6, 3, 4, 7, 8, 1}, {0, 3, 0, 10, 5, 1}}},
                 {0, 0},
                 50,
                 true,
                 0},
        // A 50th sowing that ends alone in a pit ends the move as usual, capture included.
        MoveCase{"FiftiethSowingIntoAnEmptyPitCaptures",
                 {{{2, 4, 3, 2, 4, 2}, {4, 1, 4, 3, 4, 6}}},
                 {0, 5},
                 {{{0, 4, 3, 0, 3, 2}, {4, 3, 2, 5, 0, 0}}},
                 {0, 0},
                 50,
                 false,
                 13}),
    [](const testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

// The search's capture test takes what it is written to take even after a cut relay: the facing
// pit and one landing seed, both pits emptied, whatever the landing pit held (here 6, of which 5
// leave the board). The live rules take nothing there.
TEST(PiaSeComeu, AfterACutRelayTakesFacingPitAndOneSeed) {
  SecaGrid board;
  Load(board, {{{5, 6, 7, 5, 4, 2}, {6, 1, 4, 1, 4, 3}}});
  const PiaMoveEnd end = PiaSowing::Relay(board, {0, 2});
  ASSERT_TRUE(end.cut);
  SecaGrid live;
  Load(live, Read(board));
  EXPECT_EQ(PiaSowing::Capture(live, end, 0), 0);
  EXPECT_EQ(PiaSowing::SeComeu(board, end.last, 0), 1 + 1);
  EXPECT_EQ(Read(board), (Board{{{0, 3, 4, 7, 8, 1}, {0, 3, 0, 10, 5, 0}}}));
}

TEST(PiaSeComeu, TakesNothingOutsideTheMoversRowOrAcrossAnEmptyPit) {
  SecaGrid board;
  const Board before{{{1, 0, 2, 0, 1, 1}, {3, 1, 0, 1, 1, 1}}};
  Load(board, before);
  EXPECT_EQ(PiaSowing::SeComeu(board, {0, 0}, 1), 0);  // row 0 is not the mover's
  EXPECT_EQ(PiaSowing::SeComeu(board, {0, 3}, 0), 0);  // facing 1-2 is empty
  EXPECT_EQ(Read(board), before);
}

struct FeedCase {
  int pit;
  int seeds;
  bool reaches;
};

TEST(PiaFeeding, OnlyAPitWhoseSeedsReachTheOtherRowDirectlyFeeds) {
  const FeedCase cases[] = {{1, 2, false}, {1, 4, false}, {1, 5, true},
                            {1, 9, true},  {5, 1, true},  {0, 5, false}};
  for (const FeedCase& c : cases) {
    SecaGrid board{};
    board[0][c.pit] = c.seeds;
    EXPECT_EQ(PiaSowing::ReachesOtherRow(board, c.pit, 0), c.reaches) << c.seeds << " seeds at pit " << c.pit;
  }
}

}  // namespace
}  // namespace tabuleiro
