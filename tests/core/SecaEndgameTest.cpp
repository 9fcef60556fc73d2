#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/Master.h"
#include "core/RegraSeca.h"
#include "platform/engine/Widgets.h"
#include "tests/core/SecaMatchFixture.h"

namespace tabuleiro::tests {
namespace {

// Eighteen seeds, so that no repetition is looked for, and every pit stays in its own row.
constexpr Board kQuietBoard{{{1, 1, 1, 3, 3, 0}, {1, 1, 1, 3, 3, 0}}};

struct PanelCase {
  std::string name;
  int captured0;
  int captured1;
  int mover;
  bool won;  // the already-won panel, else the already-lost one

  friend void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }
};

class SecaSecuredPanel : public SecaMatchFixture, public ::testing::WithParamInterface<PanelCase> {
 protected:
  const scene::QuestionPanel& Panel() const {
    return GetParam().won ? game.canvas.alreadyWon : game.canvas.alreadyLost;
  }
  const scene::QuestionPanel& Other() const {
    return GetParam().won ? game.canvas.alreadyLost : game.canvas.alreadyWon;
  }
};

TEST_P(SecaSecuredPanel, IsOfferedOnceToThePlayerToMove) {
  const PanelCase& c = GetParam();
  Start();
  SetPosition({kQuietBoard, c.captured0, c.captured1, c.mover});
  const int next = 1 - c.mover;

  ASSERT_TRUE(Play(c.mover, 0));
  EXPECT_TRUE(Shown(Panel().panel));
  EXPECT_FALSE(Shown(Other().panel));
  EXPECT_FALSE(Master::pdJogar);
  EXPECT_EQ(Master::jaganhou, c.won);
  EXPECT_EQ(Master::japerdeu, !c.won);
  EXPECT_FALSE(Play(next, 0));  // the panel waits for an answer

  Click(Panel().no);  // play on
  EXPECT_TRUE(Master::pdJogar);
  engine->RunFor(1, kFrame);
  // On one device the other player is offered the other panel on their turn.
  ASSERT_TRUE(Play(next, 0));
  EXPECT_TRUE(Shown(Other().panel));
  Click(Other().no);
  engine->RunFor(1, kFrame);
  ASSERT_TRUE(Play(c.mover, 1));
  // The same player is to move with the same lead: no second offer.
  EXPECT_EQ(Master::vez, next);
  EXPECT_TRUE(Master::pdJogar);
  EXPECT_FALSE(Shown(Panel().panel));
  EXPECT_FALSE(Shown(Other().panel));
  EXPECT_FALSE(Master::jaganhou);  // the lead is no longer marked once the offer is used
  EXPECT_EQ(Master::japerdeu, !c.won);
}

INSTANTIATE_TEST_SUITE_P(Seca, SecaSecuredPanel,
                         ::testing::Values(PanelCase{"WonByThePlayerNowToMove", 25, 5, 1, true},
                                           PanelCase{"LostToThePlayerWhoMoved", 5, 25, 1, false},
                                           PanelCase{"LostToTheFirstPlayerOnOneDevice", 25, 5, 0, false},
                                           PanelCase{"WonByTheSecondPlayerOnOneDevice", 5, 25, 0, true}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST_F(SecaMatchFixture, EndingOnTheAlreadyWonPanelLeavesTheBoardToTheOpponent) {
  Start();
  SetPosition({kQuietBoard, 25, 5, 1});
  ASSERT_TRUE(Play(1, 0));
  ASSERT_TRUE(Shown(game.canvas.alreadyWon.panel));
  Click(game.canvas.alreadyWon.yes);
  EXPECT_EQ(Master::somaPlayer1, 25);
  EXPECT_EQ(Master::somaPlayer2, 23);
  EXPECT_TRUE(Master::fim);
  EXPECT_TRUE(Shown(game.canvas.panelWin));
  EXPECT_EQ(prefs.GetInt(keys::kFirstPlayer), 0);
}

TEST_F(SecaMatchFixture, NoPanelOpensWhenTheMoveEndsTheMatch) {
  Start();
  // Player 0 already holds 25; the move empties row 1, which cannot be fed any more.
  SetPosition({{{{1, 1, 1, 1, 1, 2}, {1, 2, 0, 0, 0, 0}}}, 25, 13, 0});
  ASSERT_TRUE(Play(0, 5));
  EXPECT_TRUE(Master::terminou);
  EXPECT_FALSE(Shown(game.canvas.alreadyWon.panel));
  EXPECT_FALSE(Shown(game.canvas.alreadyLost.panel));
  EXPECT_TRUE(Shown(game.canvas.panelWin));
}

TEST_F(SecaMatchFixture, TheFirstRepetitionAsksAndLaterOnesOnlyKeepTheEndControl) {
  Start();
  // One seed in each row: a repetition at once, without having been seen before.
  SetPosition({{{{0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0}}}, 23, 23, 0});
  ASSERT_TRUE(Play(0, 2));
  EXPECT_TRUE(RegraSeca::loop);
  EXPECT_TRUE(Shown(game.canvas.repetitionOffer.panel));
  EXPECT_TRUE(game.canvas.buttonLoop->activeSelf());
  EXPECT_FALSE(Master::pdJogar);

  Click(game.canvas.repetitionOffer.no);  // play on
  EXPECT_TRUE(Master::pdJogar);
  engine->RunFor(1, kFrame);
  ASSERT_TRUE(Play(1, 3));
  EXPECT_TRUE(RegraSeca::loop);
  EXPECT_TRUE(Master::pdJogar);
  EXPECT_FALSE(Shown(game.canvas.repetitionOffer.panel));
  EXPECT_TRUE(game.canvas.buttonLoop->activeSelf());

  // The end control asks again; agreeing ends the match with the normal count.
  Click(game.canvas.buttonLoopButton);
  EXPECT_FALSE(Master::pdJogar);
  EXPECT_TRUE(Shown(game.canvas.repetitionOffer.panel));
  Click(game.canvas.repetitionOffer.yes);
  EXPECT_EQ(engine->timeScale(), 1);
  EXPECT_TRUE(Master::escolheterminar);
  EXPECT_EQ(Master::somaPlayer1, 24);
  EXPECT_EQ(Master::somaPlayer2, 24);
  EXPECT_TRUE(Shown(game.canvas.panelDraw));
}

struct RepetitionCase {
  std::string name;
  Position position;
  bool repeats;  // the same position seen a second time is a repetition

  friend void PrintTo(const RepetitionCase& c, std::ostream* os) { *os << c.name; }
};

class SecaRepetition : public SecaMatchFixture, public ::testing::WithParamInterface<RepetitionCase> {};

TEST_P(SecaRepetition, IsReportedOnlyForARecordedPositionWithSeventeenSeedsOrFewer) {
  const RepetitionCase& c = GetParam();
  Start();
  SetPosition(c.position);
  game.regraSeca->VerificaLoop();
  EXPECT_FALSE(RegraSeca::loop);
  EXPECT_TRUE(Master::pdJogar);

  game.regraSeca->VerificaLoop();
  EXPECT_EQ(RegraSeca::loop, c.repeats);
  EXPECT_EQ(Shown(game.canvas.repetitionOffer.panel), c.repeats);
  EXPECT_EQ(game.canvas.buttonLoop->activeSelf(), c.repeats);  // among the controls a panel hides
  EXPECT_EQ(Master::pdJogar, !c.repeats);
}

INSTANTIATE_TEST_SUITE_P(
    Seca, SecaRepetition,
    ::testing::Values(
        RepetitionCase{"SeventeenSeeds", {{{{1, 1, 1, 1, 1, 3}, {1, 1, 1, 1, 1, 4}}}, 16, 15, 0}, true},
        RepetitionCase{"EighteenSeeds", {{{{1, 1, 1, 1, 1, 3}, {1, 1, 1, 1, 1, 5}}}, 16, 14, 0}, false},
        // Row 1 has no pit that can move within its row: a mobility count below 2.
        RepetitionCase{"AStuckSide", {{{{1, 1, 1, 1, 1, 3}, {0, 0, 0, 0, 0, 5}}}, 18, 17, 0}, false}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(SecaMatchFixture, SeenPositionsAreForgottenWhenAMatchStarts) {
  Start();
  game.regraSeca->RegisterPossibleLoopCase();
  ASSERT_FALSE(game.regraSeca->possibleloopcases.empty());
  EXPECT_EQ(game.regraSeca->possibleloopcases.front(), "4_4_4_4_4_4_4_4_4_4_4_4_");
  game.master->InicializarCampo();
  engine->RunFor(0.4, kFrame);
  EXPECT_TRUE(game.regraSeca->possibleloopcases.empty());
}

// An ending the players choose, and the totals it gives.
struct ChosenEnding {
  std::string name;
  Position position;
  bool jaganhou;
  bool japerdeu;
  bool giveUp;  // GiveUpSeeds, else TerminarLoop
  int total0;
  int total1;

  friend void PrintTo(const ChosenEnding& c, std::ostream* os) { *os << c.name; }
};

class SecaChosenEnding : public SecaMatchFixture, public ::testing::WithParamInterface<ChosenEnding> {};

TEST_P(SecaChosenEnding, CountsTheTotalsOnce) {
  const ChosenEnding& c = GetParam();
  Start();
  SetPosition(c.position);
  Master::jaganhou = c.jaganhou;
  Master::japerdeu = c.japerdeu;
  engine->SetTimeScale(0);  // as the repetition panel leaves it
  auto end = [&] { c.giveUp ? game.regraSeca->GiveUpSeeds() : game.regraSeca->TerminarLoop(); };

  end();
  EXPECT_EQ(Master::somaPlayer1, c.total0);
  EXPECT_EQ(Master::somaPlayer2, c.total1);
  EXPECT_TRUE(Master::fim);
  EXPECT_TRUE(Shown(c.total0 > c.total1 ? game.canvas.panelWin : game.canvas.panelLose));
  if (!c.giveUp) {
    EXPECT_EQ(engine->timeScale(), 1);
  }

  Master::somaPlayer1 = Master::somaPlayer2 = -1;
  end();
  EXPECT_EQ(Master::somaPlayer1, -1);
}

constexpr Board kTwelveSeeds{{{1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}}};

INSTANTIATE_TEST_SUITE_P(
    Seca, SecaChosenEnding,
    ::testing::Values(
        ChosenEnding{"GiveUpLeavesTheBoardToTheSecondPlayer",
                     {{{{1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 2}}}, 20, 15, 0},
                     false,
                     false,
                     true,
                     20,
                     28},
        ChosenEnding{"EndedEarlyByTheFirstPlayer", {kTwelveSeeds, 26, 10, 0}, true, false, false, 26, 22},
        ChosenEnding{
            "EndedEarlyWithTheSecondPlayerToMove", {kTwelveSeeds, 26, 10, 1}, false, true, false, 38, 10},
        ChosenEnding{"EndedAfterARepetitionCountsNormally",
                     {{{{1, 1, 1, 1, 1, 1}, {2, 2, 2, 0, 0, 0}}}, 20, 16, 0},
                     false,
                     false,
                     false,
                     26,
                     22}),
    [](const auto& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace tabuleiro::tests
