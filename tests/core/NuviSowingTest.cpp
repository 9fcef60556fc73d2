#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/NuviSowing.h"

namespace tabuleiro {
namespace {

using Kind = NuviEvent::Kind;

int SeedsOn(const NuviBoard& board) {
  return std::accumulate(board.begin(), board.end(), 0);
}

struct MoveCase {
  std::string name;
  int conquista;
  NuviBoard before;
  int mover;
  int ring;
  NuviBoard after;
  std::array<int, 2> seeds;  // captured by each player in the move
  bool roundOver;
  std::vector<Kind> kinds;  // the steps, in order
};

class NuviMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(NuviMoveTest, SowsRelaysAndCaptures) {
  const MoveCase& c = GetParam();
  NuviBoard board = c.before;
  int boardSeeds = SeedsOn(board);
  std::array<int, 2> seeds{};
  const NuviOwnership ownership(c.conquista);
  NuviLiveMove move(board, boardSeeds, seeds, ownership, c.mover, c.ring);
  std::vector<Kind> kinds;
  for (const NuviEvent& event : move.PlayOut()) kinds.push_back(event.kind);
  EXPECT_EQ(board, c.after);
  EXPECT_EQ(seeds, c.seeds);
  EXPECT_EQ(move.roundOver(), c.roundOver);
  EXPECT_EQ(kinds, c.kinds);
  EXPECT_FALSE(move.stoppedAtLimit());
  // Seeds are never made or lost: what was in play is on the board, captured, or (round over)
  // credited as the last four.
  EXPECT_EQ(SeedsOn(board) + seeds[0] + seeds[1] - (c.roundOver ? 4 : 0), SeedsOn(c.before));
  EXPECT_EQ(boardSeeds, c.roundOver ? 0 : SeedsOn(board));
}

constexpr Kind L = Kind::Lift, S = Kind::Sow, C = Kind::Capture, F = Kind::LastFour;

INSTANTIATE_TEST_SUITE_P(
    Moves, NuviMoveTest,
    testing::Values(
        // Twelve seeds from ring 0: one in every pit, ring 0 itself last, where it makes 1.
        MoveCase{"TwelveFromRingZeroEndInRingZero",
                 6,
                 {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 0,
                 0,
                 {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                 {0, 0},
                 false,
                 {L, S, S, S, S, S, S, S, S, S, S, S, S}},
        // A pit reaching 4 before the last seed goes to its owner: the mover here.
        MoveCase{"MidSowingFourToItsOwnerTheMover",
                 6,
                 {3, 0, 3, 0, 0, 0, 2, 2, 2, 2, 2, 2},
                 0,
                 0,
                 {0, 1, 0, 1, 0, 0, 2, 2, 2, 2, 2, 2},
                 {4, 0},
                 false,
                 {L, S, S, C, S}},
        // ... and the mover's opponent when the pit is theirs.
        MoveCase{"MidSowingFourToItsOwnerTheOpponent",
                 6,
                 {2, 2, 2, 2, 2, 3, 0, 3, 0, 0, 0, 0},
                 0,
                 5,
                 {2, 2, 2, 2, 2, 0, 1, 0, 1, 0, 0, 0},
                 {0, 4},
                 false,
                 {L, S, S, C, S}},
        // Player 0 owning ring 7 (conquista 8) takes that four while player 1 sows past it.
        MoveCase{"MidSowingFourOnAnOwnedFarPit",
                 8,
                 {0, 0, 0, 0, 0, 0, 0, 3, 12, 0, 0, 0},
                 1,
                 8,
                 {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1},
                 {4, 0},
                 false,
                 {L, S, S, S, S, S, S, S, S, S, S, S, C, S}},
        MoveCase{"LastSeedMakingFourToTheMover",
                 6,
                 {2, 0, 3, 0, 0, 0, 2, 2, 2, 2, 2, 1},
                 0,
                 0,
                 {0, 1, 0, 0, 0, 0, 2, 2, 2, 2, 2, 1},
                 {4, 0},
                 false,
                 {L, S, S, C}},
        MoveCase{"LastSeedMakingFourInTheOpponentsPitToTheMover",
                 6,
                 {0, 0, 0, 0, 1, 2, 0, 3, 0, 2, 2, 2},
                 0,
                 5,
                 {0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 2},
                 {4, 0},
                 false,
                 {L, S, S, C}},
        MoveCase{"LastSeedMakingOneEndsTheMove",
                 6,
                 {2, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 1},
                 0,
                 0,
                 {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1},
                 {0, 0},
                 false,
                 {L, S, S}},
        // The last seed makes 2: that pit is lifted and sown on until a seed makes 1.
        MoveCase{"RelayFromThePitOfTheLastSeed",
                 6,
                 {2, 0, 1, 0, 0, 1, 2, 2, 2, 2, 2, 1},
                 0,
                 0,
                 {0, 1, 0, 1, 1, 1, 2, 2, 2, 2, 2, 1},
                 {0, 0},
                 false,
                 {L, S, S, L, S, S}},
        // The capture that leaves four in play: the capturer gets them too and the round is over.
        MoveCase{"RoundsLastFourToTheCapturer",
                 6,
                 {1, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0},
                 0,
                 0,
                 {0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0},
                 {8, 0},
                 true,
                 {L, S, C, F}},
        // Once the last four are credited, the seeds in hand are only laid down: the last one
        // making 4 again takes nothing (the round's 8 seeds are not credited 16 times over).
        MoveCase{"NoCaptureAfterTheRoundsLastFour",
                 6,
                 {0, 0, 0, 0, 0, 2, 3, 3, 0, 0, 0, 0},
                 0,
                 5,
                 {0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0},
                 {0, 8},
                 true,
                 {L, S, C, F, S}},
        // ... nor relays: a last seed making 2 after the round's end is left where it falls.
        MoveCase{"NoRelayAfterTheRoundsLastFour",
                 6,
                 {3, 3, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0},
                 0,
                 0,
                 {0, 0, 1, 2, 0, 0, 1, 0, 0, 0, 0, 0},
                 {8, 0},
                 true,
                 {L, S, C, F, S, S}}),
    [](const testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

// Some boards relay without end; a move stops where it would lift a 191st time, as if the last
// seed had made 1, with nothing captured by that stop.
TEST(NuviLiveMoveTest, EndlessRelayStopsAtTheLiftLimit) {
  NuviBoard board{1, 0, 1, 2, 0, 2, 1, 0, 2, 1, 0, 2};
  int boardSeeds = SeedsOn(board);
  std::array<int, 2> seeds{};
  const NuviOwnership ownership(6);
  NuviLiveMove move(board, boardSeeds, seeds, ownership, 0, 3);
  const std::vector<NuviEvent> events = move.PlayOut();
  EXPECT_TRUE(move.stoppedAtLimit());
  EXPECT_EQ(move.lifts(), NuviLiveMove::kMaxLifts);
  int lifts = 0;
  for (const NuviEvent& event : events) lifts += event.kind == Kind::Lift;
  EXPECT_EQ(lifts, 190);
  EXPECT_EQ(SeedsOn(board) + seeds[0] + seeds[1], 12);
  EXPECT_EQ(boardSeeds, SeedsOn(board));
  EXPECT_FALSE(move.roundOver());
}

TEST(NuviLiveMoveTest, EmptyPitMakesNoMove) {
  NuviBoard board{0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  int boardSeeds = 44;
  std::array<int, 2> seeds{};
  const NuviOwnership ownership(6);
  NuviLiveMove move(board, boardSeeds, seeds, ownership, 0, 0);
  EXPECT_TRUE(move.PlayOut().empty());
}

struct ShareOutCase {
  int capturedByPlayer0;
  std::vector<int> player0Pits;  // in the share-out order
  int firstMoverAfterPlayer0Started;
  int firstMoverAfterPlayer1Started;
};

class NuviShareOutTest : public testing::TestWithParam<ShareOutCase> {};

TEST_P(NuviShareOutTest, PitsGoFourSeedsAPieceAndTheRicherStarts) {
  const ShareOutCase& c = GetParam();
  const int conquista = c.capturedByPlayer0 / 4;
  const NuviOwnership ownership(conquista);
  EXPECT_EQ(ownership.Pits(0), c.player0Pits);
  std::vector<int> others;
  for (int ring : NuviOwnership::kOrder)
    if (std::find(c.player0Pits.begin(), c.player0Pits.end(), ring) == c.player0Pits.end())
      others.push_back(ring);
  EXPECT_EQ(ownership.Pits(1), others);
  EXPECT_EQ(NuviRound::FirstMover(conquista, 0), c.firstMoverAfterPlayer0Started);
  EXPECT_EQ(NuviRound::FirstMover(conquista, 1), c.firstMoverAfterPlayer1Started);
}

INSTANTIATE_TEST_SUITE_P(Rounds, NuviShareOutTest,
                         testing::Values(
                             // 32 seeds: row 0 and row 1's pits 0 and 1; player 0 starts.
                             ShareOutCase{32, {5, 4, 3, 2, 1, 0, 6, 7}, 0, 0},
                             // 16 seeds: row 0's pits 5, 4, 3 and 2; player 1 starts.
                             ShareOutCase{16, {5, 4, 3, 2}, 1, 1},
                             // 24 each: a row each, and the one who did not start the last round starts.
                             ShareOutCase{24, {5, 4, 3, 2, 1, 0}, 1, 0}, ShareOutCase{0, {}, 1, 1},
                             ShareOutCase{48, {5, 4, 3, 2, 1, 0, 6, 7, 8, 9, 10, 11}, 0, 0}));

TEST(NuviRoundTest, EmptyPitsAreCountedOverTheOwnedPitsOfEitherRow) {
  const NuviOwnership ownership(8);  // player 0 also owns rings 6 and 7
  NuviBoard board{};
  board[8] = 3;
  EXPECT_TRUE(NuviRound::CamposVazio(board, ownership, 0));
  EXPECT_FALSE(NuviRound::CamposVazio(board, ownership, 1));
  board[7] = 1;
  EXPECT_FALSE(NuviRound::CamposVazio(board, ownership, 0));
}

}  // namespace
}  // namespace tabuleiro
