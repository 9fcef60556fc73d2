#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "core/Master.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "ingame/ManagerInGame.h"
#include "opponents/AiPiaMedio.h"
#include "opponents/PiaReferenceSearch.h"
#include "tests/core/PiaMatchFixture.h"

namespace tabuleiro::tests {
namespace {

// One live move on a position between two people on one device, and what it must leave.
struct MoveCase {
  std::string name;
  Position before;
  int row;
  int pit;
  Board after;
  int captured0;
  int captured1;
  bool over;

  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class PiaMove : public PiaMatchFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PiaMove, LeavesTheBoardTheCapturesTheTurnAndTheSeedObjects) {
  const MoveCase& c = GetParam();
  Start();
  SetPosition(c.before);
  const int moves = Master::iteracoes;

  ASSERT_TRUE(Play(c.row, c.pit));

  EXPECT_EQ(LiveBoard(), c.after);
  EXPECT_EQ(Master::numPedras[0], c.captured0);
  EXPECT_EQ(Master::numPedras[1], c.captured1);
  EXPECT_EQ(Master::vez, 1 - c.row);
  EXPECT_EQ(prefs.GetInt(keys::kVez), 1 - c.row);
  EXPECT_EQ(Master::iteracoes, moves + 1);
  EXPECT_EQ(Master::fim, c.over);
  EXPECT_EQ(Master::pdJogar, !c.over);
  EXPECT_TRUE(RegraPia::podeMover);
  EXPECT_TRUE(ScratchIsLive());
  engine->RunFor(1, kFrame);
  EXPECT_EQ(SeedObjects(), c.after);
  EXPECT_EQ(SeedObjectsPutAway(), c.captured0 + c.captured1);
  if (c.over) {
    // Each player's row plus their captures.
    int rows[2] = {};
    for (int row = 0; row < 2; ++row)
      for (int seeds : c.after[static_cast<std::size_t>(row)]) rows[row] += seeds;
    EXPECT_EQ(Master::somaPlayer1, rows[0] + c.captured0);
    EXPECT_EQ(Master::somaPlayer2, rows[1] + c.captured1);
    EXPECT_TRUE(Shown(ResultPanel(Master::somaPlayer1, Master::somaPlayer2)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pia, PiaMove,
    ::testing::Values(
        MoveCase{"FiveFromRow0Pit3EndInEmptyOpponentPit",
                 {{{{4, 4, 4, 5, 4, 4}, {4, 4, 0, 4, 4, 3}}}, 4, 0, 0},
                 0,
                 3,
                 {{{4, 4, 4, 0, 5, 5}, {5, 5, 1, 4, 4, 3}}},
                 4,
                 0,
                 false},
        MoveCase{"CaptureOfSixWithFacingFive",
                 {{{{2, 0, 0, 4, 4, 4}, {4, 4, 4, 5, 4, 4}}}, 5, 4, 0},
                 0,
                 0,
                 {{{0, 1, 0, 4, 4, 4}, {4, 4, 4, 0, 4, 4}}},
                 11,
                 4,
                 false},
        MoveCase{"NoCaptureWhenTheFacingPitIsEmpty",
                 {{{{2, 0, 0, 4, 4, 4}, {4, 4, 4, 0, 4, 4}}}, 10, 4, 0},
                 0,
                 0,
                 {{{0, 1, 1, 4, 4, 4}, {4, 4, 4, 0, 4, 4}}},
                 10,
                 4,
                 false},
        // 1-1, 0-0 and 0-5 are lifted in turn; the last seed ends alone on 0-5 and takes 1-0.
        MoveCase{"RelaysSeveralTimesThenCaptures",
                 {{{{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}}, 0, 0, 0},
                 0,
                 3,
                 {{{1, 6, 6, 2, 7, 0}, {0, 1, 6, 6, 6, 0}}},
                 7,
                 0,
                 false},
        // 0-5 and then 1-2 are lifted, and the last seed ends alone on 1-4: the mover's row is
        // empty after the move, so the match ends and is counted.
        MoveCase{"RelaysThatEmptyTheMoversRowEndTheMatch",
                 {{{{0, 0, 0, 0, 1, 2}, {1, 1, 1, 1, 0, 1}}}, 20, 20, 0},
                 0,
                 4,
                 {{{0, 0, 0, 0, 0, 0}, {2, 2, 0, 2, 1, 1}}},
                 20,
                 20,
                 true},
        // The mover's capture empties the opponent's row: the match ends and is counted.
        MoveCase{"ACaptureThatEmptiesTheOpponentsRowEndsTheMatch",
                 {{{{1, 0, 0, 3, 9, 9}, {0, 0, 0, 0, 5, 0}}}, 10, 11, 0},
                 0,
                 0,
                 {{{0, 0, 0, 3, 9, 9}, {0, 0, 0, 0, 0, 0}}},
                 16,
                 11,
                 true},
        // The 50th sowing ends on an occupied pit: the move stops there, nothing lifted or taken.
        MoveCase{"TheFiftiethSowingOnAnOccupiedPitStopsTheMove",
                 {{{{5, 6, 7, 5, 4, 2}, {6, 1, 4, 1, 4, 3}}}, 0, 0, 0},
                 0,
                 2,
                 {{{6, 3, 4, 7, 8, 1}, {0, 3, 0, 10, 5, 1}}},
                 0,
                 0,
                 false}),
    [](const ::testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

TEST_F(PiaMatchFixture, WithTheOpponentsRowEmptyOnlyAPitThatFeedsItIsPlayed) {
  Start();
  SetPosition({{{{0, 2, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}}, 20, 26, 0});
  EXPECT_FALSE(Play(0, 1));  // 2 seeds at pit 1 stay in row 0
  EXPECT_TRUE(Master::pdJogar);
  EXPECT_EQ(Master::numOru[0][1], 2);

  SetPosition({{{{0, 5, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}}, 20, 23, 0});
  ASSERT_TRUE(Play(0, 1));  // 5 seeds reach pit 0 of row 1
  EXPECT_EQ(LiveBoard(), (Board{{{0, 0, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0}}}));
  EXPECT_FALSE(Master::fim);
}

TEST_F(PiaMatchFixture, TheOpponentsRowIsNotTouchedAgainstTheComputer) {
  prefs.SetInt(keys::kNumPlayer, 0);
  Start();
  EXPECT_FALSE(Play(1, 0));
  EXPECT_EQ(LiveBoard(), (Board{{{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}}));
}

TEST_F(PiaMatchFixture, TheComputerOpensWhenItMovesFirstAndAnswersEachMove) {
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kFirstPlayer, 1);
  prefs.SetInt(keys::kGLevel, 2);
  Start();
  EXPECT_TRUE(game.regraPia->enabled());
  EXPECT_FALSE(game.regraSeca->enabled());
  ASSERT_TRUE(engine->RunUntil([] { return Master::iteracoes == 1 && Master::pdJogar; }, 20, kFrame));
  EXPECT_EQ(Master::vez, 0);
  EXPECT_EQ(AiPiaMedio::limite, 8);
  engine->RunFor(12, kFrame);
  EXPECT_EQ(Master::iteracoes, 1);  // one opening move, however the board was announced

  int pit = 0;
  while (Master::numOru[0][pit] == 0) ++pit;
  ASSERT_TRUE(Play(0, pit));
  if (!Master::fim) {
    ASSERT_TRUE(engine->RunUntil([] { return Master::iteracoes == 3 || Master::fim; }, 120, kFrame));
  }
  EXPECT_EQ(SeedsOn(LiveBoard()) + Master::numPedras[0] + Master::numPedras[1], 48);
}

TEST_F(PiaMatchFixture, TheHintMarksTheLocalPlayersBestPitAndLeavesTheScratchBoardAlone) {
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kGLevel, 2);
  Start();
  // Row 0's pit 1 sows its last seed alone into its empty pit 3 and takes the 9 facing it; row 1's
  // pit 1 would only sow into its own row.
  const Position position{{{{1, 2, 1, 0, 1, 1}, {1, 2, 9, 1, 1, 1}}}, 14, 13, 0};
  SetPosition(position);
  SecaGrid swapped;
  for (int k = 0; k < 6; ++k) {
    swapped[0][k] = position.board[1][k];
    swapped[1][k] = position.board[0][k];
  }
  const PiaSearchResult expected = PiaReferenceSearch().JogadaAI(swapped, 2);
  ASSERT_EQ(expected.melhores.count, 1);
  const int best = expected.melhores.column[0];

  Click(game.canvas.hintButton);
  ASSERT_NE(RegraPia::posjogClone, nullptr);
  EXPECT_EQ(RegraPia::posjogClone->name(), "Anim(Clone)");
  EXPECT_EQ(Master::sugestao, best);
  const engine::Vec3 pit = engine->Find("0-" + std::to_string(best))->WorldPosition();
  EXPECT_FLOAT_EQ(RegraPia::posjogClone->WorldPosition().x, pit.x);
  EXPECT_FLOAT_EQ(RegraPia::posjogClone->WorldPosition().z, pit.z);
  EXPECT_TRUE(Master::pdJogar);
  EXPECT_TRUE(ScratchIsLive());
  EXPECT_EQ(LiveBoard(), position.board);

  ASSERT_TRUE(Play(0, best));
  EXPECT_EQ(RegraPia::posjogClone, nullptr);
}

TEST_F(PiaMatchFixture, TwoPlayersOnOneDeviceGetTheHintOfThePlayerToMove) {
  prefs.SetInt(keys::kGLevel, 2);
  Start();  // two people on this device
  const Position position{{{{1, 2, 1, 0, 1, 1}, {1, 2, 9, 1, 1, 1}}}, 14, 13, 1};
  SetPosition(position);
  // The far player is row 1, the side the search plays: the board as it is.
  SecaGrid board;
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 6; ++k) board[row][k] = position.board[row][k];
  const PiaSearchResult expected = PiaReferenceSearch().JogadaAI(board, 2);
  ASSERT_GE(expected.melhores.count, 1);

  Click(game.canvas.hintButton);
  ASSERT_NE(RegraPia::posjogClone, nullptr);
  const int marked = Master::sugestao;
  EXPECT_NE(std::find(expected.melhores.begin(), expected.melhores.end(), marked), expected.melhores.end())
      << marked;
  const engine::Vec3 pit = engine->Find("1-" + std::to_string(marked))->WorldPosition();
  EXPECT_FLOAT_EQ(RegraPia::posjogClone->WorldPosition().x, pit.x);
  EXPECT_FLOAT_EQ(RegraPia::posjogClone->WorldPosition().z, pit.z);
  EXPECT_TRUE(ScratchIsLive());
  ASSERT_TRUE(Play(1, marked));
  EXPECT_EQ(RegraPia::posjogClone, nullptr);
}

TEST_F(PiaMatchFixture, ATipSpendsOneAndMarksTheSamePit) {
  prefs.SetInt(keys::kGLevel, 2);
  Start();
  prefs.SetInt(keys::kTips, 2);  // whatever the first start gave
  SetPosition({{{{1, 2, 1, 0, 1, 1}, {1, 2, 9, 1, 1, 1}}}, 14, 13, 0});
  game.master->CallSugestao();
  ASSERT_NE(RegraPia::posjogClone, nullptr);
  EXPECT_EQ(prefs.GetInt(keys::kTips), 1);
  EXPECT_TRUE(ScratchIsLive());
  EXPECT_EQ(Master::numOru[0][Master::sugestao] > 0, true);
}

TEST_F(PiaMatchFixture, AFalseFireOfAnEarlierSecaMatchDoesNotChangeThePiaCount) {
  RegraSeca::fogfals = true;
  RegraSeca::pontofalso = 0;
  Start();
  SetPosition({{{{1, 0, 0, 3, 9, 9}, {0, 0, 0, 0, 5, 0}}}, 10, 11, 0});
  ASSERT_TRUE(Play(0, 0));
  ASSERT_TRUE(Master::fim);
  EXPECT_EQ(Master::somaPlayer1, 21 + 16);
  EXPECT_EQ(Master::somaPlayer2, 11);
}

TEST_F(PiaMatchFixture, ResettingTheSeedsStartsTheComputersOpeningAgain) {
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kFirstPlayer, 1);
  Start();
  ASSERT_TRUE(engine->RunUntil([] { return Master::iteracoes == 1; }, 20, kFrame));
  ASSERT_TRUE(engine->RunUntil([] { return Master::pdJogar; }, 20, kFrame));
  // A fresh board with the computer to move, as a restart of the online match leaves it.
  SetPosition({{{{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}}, 0, 0, 1});
  ASSERT_TRUE(engine->RunUntil([] { return Master::iteracoes == 2; }, 20, kFrame));
  EXPECT_EQ(Master::vez, 0);
}

TEST_F(PiaMatchFixture, UnderThePauseMenuNoTouchAndNoOpeningMoveOfTheComputerStarts) {
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kFirstPlayer, 1);
  Start();
  ASSERT_NE(Master::managerInGame, nullptr);
  Master::managerInGame->PauseMenu();
  // The computer's opening pause runs in real time, which goes on under the menu.
  engine->RunFor(12, kFrame);
  EXPECT_FALSE(Moving()) << "the computer's opening move started under the pause menu";
  EXPECT_EQ(Master::iteracoes, 0);
  Master::managerInGame->Resume();
  ASSERT_TRUE(engine->RunUntil([this] { return Master::iteracoes == 1 && Master::pdJogar && !Moving(); }, 60,
                               kFrame));

  Master::managerInGame->PauseMenu();
  Master::pdJogar = true;  // as any routine that ends meanwhile might
  int pit = 0;
  while (Master::numOru[0][pit] == 0) ++pit;
  EXPECT_FALSE(Play(0, pit));
  Master::managerInGame->Resume();
  EXPECT_TRUE(Play(0, pit));
}

// A whole match against the semi-professional computer: the local player plays the first pit the
// rules take, starting from a pit that changes with every move, until the result screen. After
// every move the seed objects lie where the counts say.
TEST_F(PiaMatchFixture, AWholeMatchAgainstTheComputerAtLevelTwoReachesTheResultScreen) {
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kGLevel, 2);
  Start();
  int computerMoves = 0;
  for (int move = 0; move < 400 && !Master::fim; ++move) {
    ASSERT_TRUE(engine->RunUntil(
        [this] { return Master::fim || (Master::vez == 0 && Master::pdJogar && !Moving()); }, 120, kFrame));
    if (Master::fim) break;
    if (Master::iteracoes > 0) ++computerMoves;
    ExpectSeedObjectsWhereTheCountsSay("before local move " + std::to_string(move));
    bool taken = false;
    for (int k = 0; k < 6 && !taken; ++k) taken = Play(0, (move * 5 + k) % 6);
    ASSERT_TRUE(taken) << "no pit of row 0 was taken at move " << move;
    ExpectSeedObjectsWhereTheCountsSay("after local move " + std::to_string(move));
  }
  ASSERT_TRUE(Master::fim);
  EXPECT_GT(computerMoves, 2);
  engine->RunFor(2, kFrame);
  ExpectSeedObjectsWhereTheCountsSay("at the end");
  EXPECT_TRUE(Master::CampoVazio(0) || Master::CampoVazio(1));
  const int t0 = Master::somaPlayer1;
  const int t1 = Master::somaPlayer2;
  EXPECT_EQ(t0 + t1, 48);
  EXPECT_TRUE(Shown(ResultPanel(t0, t1)));
  EXPECT_EQ(prefs.GetInt(keys::LocalResult(t0 > t1   ? keys::kVitoria
                                           : t0 < t1 ? keys::kDerrota
                                                     : keys::kEmpate,
                                           0)),
            1);
  EXPECT_EQ(AiPiaMedio::limite, 8);
}

}  // namespace
}  // namespace tabuleiro::tests
