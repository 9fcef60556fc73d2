// Training moves played by hand: captures, the false fire, the count and who starts the next match.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/TreinoController.h"
#include "tests/core/TreinoFixture.h"

namespace tabuleiro::tests {
namespace {

// One training move. `captured0` and `captured1` are the totals after the move, not its gain, and
// the totals before it are inside `before`.
struct CaptureCase {
  std::string name;
  TrainingPosition before;
  int pit;
  Board after;
  int captured0;
  int captured1;
  friend void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }
};

class TreinoCapture : public TreinoFixture, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(TreinoCapture, TakesOnlyThePitOfTheLastSeedAndPassesTheTurn) {
  const CaptureCase& c = GetParam();
  // Guards the table itself: a position that does not add up to 48 seeds stops here, before it can
  // look like a fault in the move.
  ASSERT_EQ(SeedsOn(c.before.board) + c.before.captured0 + c.before.captured1, 48) << "a bad case";
  LoadHeld(c.before);

  // Called directly on the held scene, with no frame stepped afterwards, so the checks below see
  // the effect of this one move and no self-play.
  treino().MoverPedras(c.pit, c.before.vez);

  EXPECT_EQ(LiveBoard(), c.after);
  EXPECT_EQ(Master::numPedras[0], c.captured0);
  EXPECT_EQ(Master::numPedras[1], c.captured1);
  // The opponent's row still holds seeds after the move in each of these cases, so the capture
  // stands.
  EXPECT_FALSE(treino().fogfals);
  EXPECT_FALSE(Master::fim);
  EXPECT_EQ(Master::iteracoes, c.before.iteracoes + 1);
  EXPECT_EQ(Master::vez, 1 - c.before.vez);
  // The turn is kept in the preferences as well as in Master, and the two must agree.
  EXPECT_EQ(preferences.GetInt(keys::kVez), 1 - c.before.vez);
  // The scratch board follows the live one for the next search.
  for (int row = 0; row < 2; ++row)
    for (int pit = 0; pit < 6; ++pit) EXPECT_EQ(Master::saveNumOru[row][pit], Master::numOru[row][pit]);
}

// In the first case three seeds from pit 4 give pit 5 its fifth and bring row 1 pits 0 and 1 to 2
// each. Only pit 1, where the last seed fell, is taken, so the total goes from 20 to 22 and pit 0
// keeps its 2. The third case mirrors this for player 1, to show that rows and totals are not
// swapped.
INSTANTIATE_TEST_SUITE_P(LastPit, TreinoCapture,
                         ::testing::Values(
                             // In a match both pits would go; in training the chain is not followed.
                             CaptureCase{"TwoBeforeTheLastStays",
                                         {{{{0, 0, 0, 0, 3, 4}, {1, 1, 4, 0, 0, 0}}}, 20, 15, 0, 7},
                                         4,
                                         {{{0, 0, 0, 0, 0, 5}, {2, 0, 4, 0, 0, 0}}},
                                         22,
                                         15},
                             CaptureCase{"ThreeTakenTwoBeforeItStays",
                                         {{{{3, 0, 0, 0, 0, 2}, {1, 2, 5, 0, 0, 0}}}, 20, 15, 0, 0},
                                         5,
                                         {{{3, 0, 0, 0, 0, 0}, {2, 0, 5, 0, 0, 0}}},
                                         23,
                                         15},
                             CaptureCase{"PlayerOneTakesFromRowZero",
                                         {{{{1, 1, 4, 0, 0, 0}, {0, 0, 0, 0, 3, 4}}}, 15, 20, 1, 0},
                                         4,
                                         {{{2, 0, 4, 0, 0, 0}, {0, 0, 0, 0, 0, 5}}},
                                         15,
                                         22},
                             CaptureCase{"FourIsNotTaken",
                                         {{{{2, 0, 0, 0, 0, 1}, {3, 1, 0, 0, 0, 0}}}, 21, 20, 0, 0},
                                         5,
                                         {{{2, 0, 0, 0, 0, 0}, {4, 1, 0, 0, 0, 0}}},
                                         21,
                                         20},
                             CaptureCase{"OwnRowIsNeverTaken",
                                         {{{{1, 1, 0, 0, 0, 0}, {4, 4, 4, 4, 4, 4}}}, 11, 11, 0, 0},
                                         0,
                                         {{{0, 2, 0, 0, 0, 0}, {4, 4, 4, 4, 4, 4}}},
                                         11,
                                         11}),
                         [](const auto& testCase) { return testCase.param.name; });

// A move whose capture would leave the opponent without seeds. `soma1` and `soma2` are compared
// only when `over` is true; otherwise the 0 in the table means nothing.
struct FalseFireCase {
  std::string name;
  TrainingPosition before;
  int pit;
  int captured0;
  int captured1;
  bool over;
  int soma1;  // when over
  int soma2;
  friend void PrintTo(const FalseFireCase& c, std::ostream* os) { *os << c.name; }
};

class TreinoFalseFire : public TreinoFixture, public ::testing::WithParamInterface<FalseFireCase> {};

TEST_P(TreinoFalseFire, GivesTheCaptureAwayAndLeavesTheMoverOnlyWhatItHadBefore) {
  const FalseFireCase& c = GetParam();
  ASSERT_EQ(SeedsOn(c.before.board) + c.before.captured0 + c.before.captured1, 48) << "a bad case";
  LoadHeld(c.before);
  // These are static and outlive a single test. The −1, which no count can give, shows whether
  // this move ended and counted the match.
  TreinoController::somaPlayer1 = TreinoController::somaPlayer2 = -1;

  treino().MoverPedras(c.pit, c.before.vez);

  EXPECT_TRUE(treino().fogfals);
  // pontofalso keeps the mover's total from before the move, the value to which its captures
  // return once the new ones go to the opponent.
  EXPECT_EQ(TreinoController::pontofalso, c.before.vez == 0 ? c.before.captured0 : c.before.captured1);
  EXPECT_EQ(Master::numPedras[0], c.captured0);
  EXPECT_EQ(Master::numPedras[1], c.captured1);
  EXPECT_EQ(Master::fim, c.over);
  EXPECT_EQ(treino().finishedMatches(), c.over ? 1 : 0);
  if (c.over) {
    EXPECT_EQ(TreinoController::somaPlayer1, c.soma1);
    EXPECT_EQ(TreinoController::somaPlayer2, c.soma2);
  } else {
    // Still −1, so no final count was made and the turn passed as after an ordinary move.
    EXPECT_EQ(TreinoController::somaPlayer1, -1);
    EXPECT_EQ(Master::vez, 1 - c.before.vez);
  }
}

// In ByPlayerZero the seed from pit 5 makes row 1 pit 0 hold 2, and taking them empties row 1.
// Those 2 go to player 1, 34 + 2 = 36, and so do the 2 seeds left in row 0, which gives 38 against
// the 10 that player 0 already had. In LiveRowKeepsSeeds row 1 becomes 2 and 2: the simulated
// chain takes both pits, the live move only pit 1, so player 1 goes from 19 to 21 and still has
// seeds in pit 0.
INSTANTIATE_TEST_SUITE_P(Count, TreinoFalseFire,
                         ::testing::Values(
                             // Row 1 is emptied while row 0 pit 4 could still feed it: player 0 keeps its 10.
                             FalseFireCase{"ByPlayerZero",
                                           {{{{0, 0, 0, 0, 2, 1}, {1, 0, 0, 0, 0, 0}}}, 10, 34, 0, 0},
                                           5,
                                           10,
                                           36,
                                           true,
                                           10,
                                           38},
                             FalseFireCase{"ByPlayerOne",
                                           {{{{1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 2, 1}}}, 34, 10, 1, 0},
                                           5,
                                           36,
                                           10,
                                           true,
                                           38,
                                           10},
                             // The simulated chain empties row 1, the live last-pit capture does not: the
                             // capture goes to the opponent and play goes on.
                             FalseFireCase{"LiveRowKeepsSeeds",
                                           {{{{0, 0, 0, 0, 3, 4}, {1, 1, 0, 0, 0, 0}}}, 20, 19, 0, 0},
                                           4,
                                           20,
                                           21,
                                           false,
                                           0,
                                           0}),
                         [](const auto& testCase) { return testCase.param.name; });

// `captured0` and `captured1` are the totals before the last move. `firstPlayerBefore` is the
// opposite of the winner in the two won cases, so that the stored value has to change for the test
// to pass.
struct WinnerCase {
  std::string name;
  int captured0;
  int captured1;
  int firstPlayerBefore;
  int firstPlayerAfter;
  std::string logLine;
  friend void PrintTo(const WinnerCase& c, std::ostream* os) { *os << c.name; }
};

class TreinoWinner : public TreinoFixture, public ::testing::WithParamInterface<WinnerCase> {};

// Player 0 plays its last seed into row 1; player 1's single seed cannot reach row 0, so the match
// ends and is counted as own row plus captures.
TEST_P(TreinoWinner, StartsTheNextMatch) {
  const WinnerCase& c = GetParam();
  preferences.SetInt(keys::kFirstPlayer, c.firstPlayerBefore);
  // Starts at 40 moves, so the one played here gives the "41 jogadas" of the log line.
  LoadHeld({{{{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}}}, c.captured0, c.captured1, 0, 40});

  // The seed makes row 1 pit 0 hold 1, which is not taken. It counts for player 1 as part of its
  // own row: 17 + 1 = 18 in the first case.
  treino().MoverPedras(5, 0);

  EXPECT_TRUE(Master::fim);
  EXPECT_EQ(treino().finishedMatches(), 1);
  EXPECT_TRUE(engine.log().Contains(c.logLine)) << c.logLine;
  EXPECT_EQ(preferences.GetInt(keys::kFirstPlayer), c.firstPlayerAfter);

  // The ended match stays in place until frames run, so the checks above must come before this
  // line. After it the board and totals belong to the next match.
  ASSERT_TRUE(engine.RunUntil([] { return !Master::fim; }, 1));
  EXPECT_TRUE(FreshMatch());
  EXPECT_EQ(Master::vez, c.firstPlayerAfter);
  // Setting up the next match must neither count the finished one twice nor enter it as abandoned.
  EXPECT_EQ(treino().finishedMatches(), 1);
  EXPECT_EQ(treino().abandonedMatches(), 0);
}

// The log names the players from 1, so "Player 1" is row 0. In the draw, 23 + 1 equals 24 and the
// stored starter stays at 1. Starting from 0 there would not tell a kept value from one reset to
// 0.
INSTANTIATE_TEST_SUITE_P(
    FirstPlayer, TreinoWinner,
    ::testing::Values(WinnerCase{"PlayerZeroWins", 30, 17, 1, 0, "Player 1: 30 Player 2: 18 em 41 jogadas"},
                      WinnerCase{"PlayerOneWins", 10, 37, 0, 1, "Player 1: 10 Player 2: 38 em 41 jogadas"},
                      WinnerCase{"DrawKeepsTheStarter", 24, 23, 1, 1,
                                 "Player 1: 24 Player 2: 24 em 41 jogadas"}),
    [](const auto& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace tabuleiro::tests
