/*
 * Plays single Seca moves from prepared positions and checks what they leave behind: board counts,
 * captures, turn, end flags, totals and the seed objects in the scene. The tests follow one path:
 * Start, then SetPosition to write the position into the static state of Master and lay the seeds
 * out again, then Play to tap a pit and run the engine until the move is over. The order matters,
 * because SetPosition works on the scene's objects and expects input to be open. Results are read
 * back from Master and RegraSeca, so they must be checked before anything else plays or counts.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/Master.h"
#include "core/RegraSeca.h"
#include "tests/core/SecaMatchFixture.h"

namespace tabuleiro::tests {
namespace {

// One move on a position between two people on one device, and the position it must leave.
struct MoveCase {
  std::string name;
  // Board and captures must add up to 48 seeds, because the scene is checked for seed objects as
  // well as for numbers.
  Position before;
  int row;
  int pit;
  Board after;
  int captured0;
  int captured1;
  // The turn passes before the end test, so a move that ends the match still has the other player
  // here. TheTurnPassesToAnEmptyRow expects 1 together with over being true.
  int vezAfter;
  // Expected value of both fim and terminou, and the opposite of pdJogar: input opens again only
  // if the match goes on.
  bool over;

  // GoogleTest finds this friend through its argument type and prints the case name in reports
  // instead of the raw bytes of the struct.
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class SecaMove : public SecaMatchFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SecaMove, LeavesTheBoardTheCapturesAndTheTurn) {
  const MoveCase& c = GetParam();
  // Catches a mistyped table row before the scene starts. Otherwise a wrong sum would show up
  // later as a failed count and look like a fault in the rules.
  ASSERT_EQ(SeedsOn(c.before.board) + c.before.captured0 + c.before.captured1, 48) << "a bad case";
  Start();
  SetPosition(c.before);
  // Read after SetPosition, so that the check below measures this one move and does not depend on
  // the counter's starting value.
  const int moves = Master::iteracoes;

  // A tap that the rules refuse makes Play return false. Stopping here keeps an untouched board
  // from producing a long list of misleading failures.
  ASSERT_TRUE(Play(c.row, c.pit));

  EXPECT_EQ(LiveBoard(), c.after);
  EXPECT_EQ(Master::numPedras[0], c.captured0);
  EXPECT_EQ(Master::numPedras[1], c.captured1);
  EXPECT_EQ(SeedsOn(LiveBoard()) + Master::numPedras[0] + Master::numPedras[1], 48);
  EXPECT_EQ(Master::vez, c.vezAfter);
  // The turn is also kept in the preferences, and that copy has to change together with
  // Master::vez.
  EXPECT_EQ(prefs.GetInt(keys::kVez), c.vezAfter);
  EXPECT_EQ(Master::iteracoes, moves + 1);
  EXPECT_EQ(Master::fim, c.over);
  EXPECT_EQ(Master::terminou, c.over);
  EXPECT_EQ(Master::pdJogar, !c.over);
  // Separates an ordinary end from a false fire. TheTurnPassesToAnEmptyRow empties row 1 by
  // capture, but the mover's {1, 1, 1, 1, 1, 0} cannot reach it, since the single seed in pit 4
  // gets no further than pit 5.
  EXPECT_FALSE(RegraSeca::fogfals);
  // The scratch board is the live board again, ready for the next validation or search.
  for (int row = 0; row < 2; ++row)
    for (int pit = 0; pit < 6; ++pit) EXPECT_EQ(Master::saveNumOru[row][pit], Master::numOru[row][pit]);
  // The seed objects follow the counts.
  EXPECT_EQ(SeedObjects(), c.after);
  // Compares the sum for both players, so a seed object in the wrong store would not be noticed
  // here; the separate counts are checked above.
  EXPECT_EQ(SeedObjectsPutAway(), c.captured0 + c.captured1);
}

// In TwentyTwoSeedsGoRoundTwice the 11 other pits get two seeds apiece, and the last one falls in
// row 0 pit 4, so the 3s in row 1 are not captured. In TheChainStopsAtTheFirstPitNotTwoOrThree
// five seeds turn row 1 into {2, 2, 4, 2, 3, 4}; pit 4 gives 3 and pit 3 gives 2, then the 4 in
// pit 2 stops the chain, so 8 becomes 13 and the 2s beyond it stay. The last two cases differ by
// one seed: with 2 in pit 4, row 1 can feed row 0 and the match goes on.
INSTANTIATE_TEST_SUITE_P(Seca, SecaMove,
                         ::testing::Values(
                             // Sowing: one seed a pit around the ring, the origin skipped on every lap.
                             MoveCase{"ElevenSeedsEndInTheOwnRow",
                                      {{{{1, 0, 0, 11, 0, 0}, {4, 4, 4, 4, 4, 4}}}, 6, 6, 0},
                                      0,
                                      3,
                                      {{{2, 1, 1, 0, 1, 1}, {5, 5, 5, 5, 5, 5}}},
                                      6,
                                      6,
                                      1,
                                      false},
                             MoveCase{"TwelveSeedsSkipTheOrigin",
                                      {{{{12, 0, 0, 0, 0, 0}, {4, 4, 4, 4, 4, 4}}}, 6, 6, 0},
                                      0,
                                      0,
                                      {{{0, 2, 1, 1, 1, 1}, {5, 5, 5, 5, 5, 5}}},
                                      6,
                                      6,
                                      1,
                                      false},
                             MoveCase{"TwentyTwoSeedsGoRoundTwice",
                                      {{{{0, 0, 0, 0, 0, 22}, {1, 1, 1, 1, 1, 1}}}, 10, 10, 0},
                                      0,
                                      5,
                                      {{{2, 2, 2, 2, 2, 0}, {3, 3, 3, 3, 3, 3}}},
                                      10,
                                      10,
                                      1,
                                      false},
                             MoveCase{"TwentyThreeSeedsOfTheSecondPlayer",
                                      {{{{1, 1, 1, 1, 1, 1}, {0, 0, 23, 0, 0, 0}}}, 10, 9, 1},
                                      1,
                                      2,
                                      {{{3, 3, 3, 3, 3, 3}, {2, 2, 0, 3, 2, 2}}},
                                      10,
                                      9,
                                      0,
                                      false},
                             // Captures: the last seed's pit and those before it while they hold 2 or 3.
                             MoveCase{"TheChainStopsAtTheFirstPitNotTwoOrThree",
                                      {{{{3, 3, 3, 3, 3, 5}, {1, 1, 3, 1, 2, 4}}}, 8, 8, 0},
                                      0,
                                      5,
                                      {{{3, 3, 3, 3, 3, 0}, {2, 2, 4, 0, 0, 4}}},
                                      13,
                                      8,
                                      1,
                                      false},
                             MoveCase{"PitZeroAloneNeverReachesIntoTheMoversRow",
                                      {{{{3, 3, 3, 3, 2, 1}, {1, 4, 4, 4, 4, 4}}}, 6, 6, 0},
                                      0,
                                      4,
                                      {{{3, 3, 3, 3, 0, 2}, {0, 4, 4, 4, 4, 4}}},
                                      8,
                                      6,
                                      1,
                                      false},
                             MoveCase{"AChainToPitZeroStopsThere",
                                      {{{{1, 2, 1, 4, 4, 4}, {8, 4, 4, 4, 4, 1}}}, 3, 4, 1},
                                      1,
                                      0,
                                      {{{0, 0, 0, 4, 4, 4}, {0, 5, 5, 5, 5, 2}}},
                                      3,
                                      11,
                                      0,
                                      false},
                             MoveCase{"FourCapturesNothing",
                                      {{{{3, 3, 3, 3, 3, 1}, {3, 4, 4, 4, 4, 4}}}, 5, 4, 0},
                                      0,
                                      5,
                                      {{{3, 3, 3, 3, 3, 0}, {4, 4, 4, 4, 4, 4}}},
                                      5,
                                      4,
                                      1,
                                      false},
                             MoveCase{"OneCapturesNothing",
                                      {{{{3, 3, 3, 3, 3, 1}, {0, 4, 4, 4, 4, 4}}}, 6, 6, 0},
                                      0,
                                      5,
                                      {{{3, 3, 3, 3, 3, 0}, {1, 4, 4, 4, 4, 4}}},
                                      6,
                                      6,
                                      1,
                                      false},
                             // The end test after the turn change.
                             MoveCase{"TheTurnPassesToAnEmptyRow",
                                      {{{{1, 1, 1, 1, 1, 2}, {1, 2, 0, 0, 0, 0}}}, 19, 19, 0},
                                      0,
                                      5,
                                      {{{1, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 0}}},
                                      24,
                                      19,
                                      1,
                                      true},
                             MoveCase{"AnEmptiedRowThatCannotBeFed",
                                      {{{{0, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 1, 0}}}, 22, 21, 0},
                                      0,
                                      5,
                                      {{{0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0}}},
                                      22,
                                      21,
                                      1,
                                      true},
                             MoveCase{"AnEmptiedRowThatOnePitCanFeed",
                                      {{{{0, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 2, 0}}}, 21, 21, 0},
                                      0,
                                      5,
                                      {{{0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 2, 0}}},
                                      21,
                                      21,
                                      1,
                                      false}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST_F(SecaMatchFixture, TheEndTestCountsEachPlayersRowAndCaptures) {
  Start();
  SetPosition({{{{0, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 1, 0}}}, 22, 21, 0});
  ASSERT_TRUE(Play(0, 5));
  // Player 0 has an empty row and keeps 22. Player 1 adds the five seeds left in row 1 to 21
  // captures, which gives 26.
  EXPECT_EQ(Master::somaPlayer1, 22);
  EXPECT_EQ(Master::somaPlayer2, 26);
  EXPECT_TRUE(Shown(game.canvas.panelLose));
  // Nothing is played after the end, whatever reopens input.
  Master::pdJogar = true;
  // The tapped pit belongs to the player to move and holds a seed, so neither the turn nor an
  // empty pit explains the refusal.
  EXPECT_FALSE(Play(1, 0));
  EXPECT_EQ(LiveBoard()[1][0], 1);
}

// Touches the rules ignore, each on a position where another pit could be played.
struct IgnoredTouch {
  std::string name;
  Position position;
  int row;
  int pit;

  friend void PrintTo(const IgnoredTouch& c, std::ostream* os) { *os << c.name; }
};

class SecaIgnoredTouch : public SecaMatchFixture, public ::testing::WithParamInterface<IgnoredTouch> {};

TEST_P(SecaIgnoredTouch, ChangesNothingAndKeepsInputOpen) {
  const IgnoredTouch& c = GetParam();
  Start();
  SetPosition(c.position);
  // False means that the tap did not start the MoverPedras routine.
  EXPECT_FALSE(Play(c.row, c.pit));
  EXPECT_EQ(LiveBoard(), c.position.board);
  EXPECT_EQ(Master::vez, c.position.vez);
  // A refused touch must not close input, or the player could not go on to choose a pit that is
  // allowed.
  EXPECT_TRUE(Master::pdJogar);
  EXPECT_EQ(Master::iteracoes, 0);
}

// In the feeding case pit 0 would only move its seed to pit 1, while the two seeds in pit 5 reach
// row 1. Because one pit can feed, the others are refused.
INSTANTIATE_TEST_SUITE_P(
    Seca, SecaIgnoredTouch,
    ::testing::Values(IgnoredTouch{"OutOfTurn", {{{{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}}, 0, 0, 0}, 1, 2},
                      IgnoredTouch{"AnEmptyPit", {{{{4, 0, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}}, 4, 0, 0}, 0, 1},
                      // An opponent without seeds must be fed when a pit can: this pit stays in the own row.
                      IgnoredTouch{"APitThatDoesNotFeedAnEmptyRow",
                                   {{{{1, 1, 1, 1, 1, 2}, {0, 0, 0, 0, 0, 0}}}, 21, 20, 0},
                                   0,
                                   0}),
    [](const auto& testCase) { return testCase.param.name; });

// The counterpart of the refused feeding touch, on the same position. The two seeds from pit 5
// land in row 1 pits 0 and 1; counts of 1 capture nothing, so the opponent has seeds to play.
TEST_F(SecaMatchFixture, APitThatFeedsAnEmptyRowIsPlayed) {
  Start();
  SetPosition({{{{1, 1, 1, 1, 1, 2}, {0, 0, 0, 0, 0, 0}}}, 21, 20, 0});
  ASSERT_TRUE(Play(0, 5));
  // The extra parentheses keep the preprocessor from splitting the braced list into several macro
  // arguments at its commas.
  EXPECT_EQ(LiveBoard(), (Board{{{1, 1, 1, 1, 1, 0}, {1, 1, 0, 0, 0, 0}}}));
  EXPECT_EQ(Master::vez, 1);
  EXPECT_FALSE(Master::fim);
}

// A move that leaves the opponent's row empty while the mover can still reach it.
struct FalseFireCase {
  std::string name;
  Position before;
  int row;
  int pit;
  int captured0;  // after the move: the captures went to the opponent
  int captured1;
  int total0;  // after the false-fire panel's control
  int total1;
  // Expected value of the kFirstPlayer preference after the count. In both cases it is the index
  // of the player with the larger total.
  int firstPlayer;

  friend void PrintTo(const FalseFireCase& c, std::ostream* os) { *os << c.name; }
};

class SecaFalseFire : public SecaMatchFixture, public ::testing::WithParamInterface<FalseFireCase> {};

TEST_P(SecaFalseFire, GivesTheCapturesAwayEndsTheMatchAndCountsOnThePanelsControl) {
  const FalseFireCase& c = GetParam();
  Start();
  SetPosition(c.before);
  ASSERT_TRUE(Play(c.row, c.pit));

  EXPECT_TRUE(RegraSeca::fogfals);
  // pontofalso holds the mover's captures from before the move, which are also what the mover is
  // left with after the false fire.
  EXPECT_EQ(RegraSeca::pontofalso, c.row == 0 ? c.before.captured0 : c.before.captured1);
  EXPECT_EQ(Master::numPedras[0], c.captured0);
  EXPECT_EQ(Master::numPedras[1], c.captured1);
  EXPECT_TRUE(Master::fim);
  EXPECT_FALSE(Master::pdJogar);
  // The turn stays with the mover while the false-fire panel is open, and passes only when its
  // control is clicked below.
  EXPECT_EQ(Master::vez, c.before.vez);  // the turn does not change
  EXPECT_TRUE(Shown(game.canvas.panelFogoFalso));
  // The captured objects leave the board although the mover does not get them: 10 + 32 = 42 put
  // away, with 6 still in the pits.
  EXPECT_EQ(SeedObjectsPutAway(), c.captured0 + c.captured1);
  EXPECT_FALSE(Play(c.before.vez, 0));  // no further move

  Click(game.canvas.fogoFalsoContinue);
  EXPECT_EQ(Master::somaPlayer1, c.total0);
  EXPECT_EQ(Master::somaPlayer2, c.total1);
  EXPECT_EQ(Master::vez, 1 - c.before.vez);
  // The panel follows player 0's total and not who moved: 10 to 38 shows the losing one, 38 to 10
  // the winning one.
  EXPECT_TRUE(Shown(c.total0 > c.total1 ? game.canvas.panelWin : game.canvas.panelLose));
  EXPECT_EQ(prefs.GetInt(keys::kFirstPlayer), c.firstPlayer);

  // The count is made once, however often the control is used.
  Master::somaPlayer1 = Master::somaPlayer2 = -1;
  game.regraSeca->FinalizarFogoFalso();
  // A real total cannot be -1, so finding it unchanged shows that the second call did not count
  // again.
  EXPECT_EQ(Master::somaPlayer1, -1);
}

// The second case mirrors the first. Two seeds from pit 5 make the opponent's row {2, 3}, and
// capturing those 5 would empty it, although the 2 seeds in the mover's pit 4 could still reach
// it. The 5 go to the opponent, 27 + 5 = 32, and the control then adds the mover's remaining 1 + 1
// + 1 + 1 + 2 = 6 seeds to the opponent as well, giving 38.
INSTANTIATE_TEST_SUITE_P(
    Seca, SecaFalseFire,
    ::testing::Values(FalseFireCase{"ByTheFirstPlayer",
                                    {{{{1, 1, 1, 1, 2, 2}, {1, 2, 0, 0, 0, 0}}}, 10, 27, 0},
                                    0,
                                    5,
                                    10,
                                    32,
                                    10,
                                    38,
                                    1},
                      FalseFireCase{"ByTheSecondPlayer",
                                    {{{{1, 2, 0, 0, 0, 0}, {1, 1, 1, 1, 2, 2}}}, 27, 10, 1},
                                    1,
                                    5,
                                    32,
                                    10,
                                    38,
                                    10,
                                    0}),
    [](const auto& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace tabuleiro::tests
