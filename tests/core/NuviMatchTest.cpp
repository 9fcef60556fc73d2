#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/Master.h"
#include "core/RulesNuvi.h"
#include "ingame/PanelLayout.h"
#include "opponents/AINuvi.h"
#include "platform/engine/Widgets.h"
#include "tests/core/NuviMatchFixture.h"

namespace tabuleiro::tests {
namespace {

NuviBoard Fours() {
  NuviBoard b;
  b.fill(4);
  return b;
}

// What the pure rules make of the move: the routine that animates it must leave the same.
NuviBoard Expected(const NuviPosition& p, int ring, std::array<int, 2>& seeds) {
  NuviBoard board = p.board;
  int boardSeeds = std::accumulate(board.begin(), board.end(), 0);
  seeds = {p.captured0, p.captured1};
  const NuviOwnership ownership(p.conquista);
  NuviLiveMove(board, boardSeeds, seeds, ownership, p.vez, ring).PlayOut();
  return board;
}

struct MoveCase {
  std::string name;
  NuviPosition before;
  int ring;
  int vezAfter;

  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class NuviMove : public NuviMatchFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(NuviMove, LeavesTheBoardTheSeedObjectsAndTheTurn) {
  const MoveCase& c = GetParam();
  Start();
  SetPosition(c.before);
  const int moves = Master::iteracoes;
  std::array<int, 2> seeds{};
  const NuviBoard after = Expected(c.before, c.ring, seeds);

  ASSERT_TRUE(Play(c.ring / 6, c.ring % 6));

  EXPECT_EQ(rules().valores, after);
  EXPECT_EQ(rules().seeds, seeds);
  EXPECT_EQ(Master::vez, c.vezAfter);
  EXPECT_TRUE(Master::pdJogar);
  EXPECT_FALSE(Master::fim);
  EXPECT_EQ(Master::iteracoes, moves + 1);
  EXPECT_EQ(SeedObjects(), after);
  EXPECT_EQ(SeedObjectsPutAway(), 48 - std::accumulate(after.begin(), after.end(), 0));
  for (int ring = 0; ring < 12; ++ring) {
    const auto* label =
        game.canvas.canvasInGame->CamposPls[ring / 6]->Child(ring % 6)->FindDescendant("Text");
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, std::to_string(after[ring])) << ring;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Nuvi, NuviMove,
    ::testing::Values(
        MoveCase{"Opening", {Fours(), 0, 0, 6, 0}, 0, 1},
        // With eight pits player 0 plays ring 6, on the far row.
        MoveCase{"OwnedFarPit", {Fours(), 0, 0, 8, 0}, 6, 1},
        MoveCase{"OpponentsFourMidSowing", {{2, 2, 2, 2, 2, 3, 0, 3, 0, 0, 0, 0}, 12, 20, 6, 0}, 5, 1},
        // Player 1 has no seed left: player 0 moves again.
        MoveCase{"Player0MovesAgain", {{2, 0, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0}, 20, 20, 6, 0}, 0, 0},
        MoveCase{"Player1MovesAgain", {{0, 0, 0, 0, 0, 0, 2, 0, 0, 3, 3, 0}, 20, 20, 6, 1}, 6, 1}),
    [](const testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

TEST_F(NuviMatchFixture, TouchesOnTheOtherPlayersOrEmptyPitsAreIgnored) {
  Start();
  SetPosition({{0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 4, 0, 8, 0});
  EXPECT_FALSE(Play(0, 0));  // empty
  EXPECT_FALSE(Play(1, 2));  // ring 8 is player 1's
  EXPECT_TRUE(Play(1, 1));   // ring 7 is player 0's
}

struct RoundCase {
  std::string name;
  NuviPosition before;  // the tap on ring 0 (or ring 6 for player 1) ends the round
  int firstPlayerBefore;
  int conquista;
  std::vector<int> player0Pits;
  int firstMover;

  friend void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }
};

class NuviRoundEnd : public NuviMatchFixture, public ::testing::WithParamInterface<RoundCase> {};

// The last capture takes the round's last four too; the board is swept, the pits shared out by
// player 0's seeds, and the next round starts full with its first mover.
TEST_P(NuviRoundEnd, SweepsSharesOutAndStartsTheNextRound) {
  const RoundCase& c = GetParam();
  prefs.SetInt(keys::kFirstPlayer, c.firstPlayerBefore);
  Start();
  SetPosition(c.before);
  const int moves = Master::iteracoes;
  ASSERT_TRUE(Play(c.before.vez, 0));

  EXPECT_EQ(RulesNuvi::round, 2);
  EXPECT_EQ(rules().conquista, c.conquista);
  EXPECT_EQ(AINuvi::listpl1, c.player0Pits);
  EXPECT_EQ(Master::vez, c.firstMover);
  EXPECT_EQ(prefs.GetInt(keys::kFirstPlayer), c.firstMover);
  EXPECT_EQ(rules().valores, Fours());
  EXPECT_EQ(rules().seeds, (std::array<int, 2>{0, 0}));
  EXPECT_EQ(RulesNuvi::boardSeeds, 48);
  EXPECT_EQ(Master::iteracoes, moves + 1);  // the match's moves go on counting
  EXPECT_FALSE(Master::fim);
  EXPECT_TRUE(rules().TakesTouches());
  // Every seed object back in its pit; the labels coloured by the new ownership.
  ASSERT_TRUE(engine->RunUntil([this] { return SeedObjects() == Fours(); }, 5, kFrame));
  EXPECT_EQ(SeedObjectsPutAway(), 0);
  for (int ring = 0; ring < 12; ++ring) {
    const auto* pill =
        game.canvas.canvasInGame->CamposPls[ring / 6]->Child(ring % 6)->GetComponent<engine::Image>();
    const bool player0 = std::find(c.player0Pits.begin(), c.player0Pits.end(), ring) != c.player0Pits.end();
    EXPECT_FLOAT_EQ(pill->color.b, (player0 ? RulesNuvi::kPlayer0Colour : RulesNuvi::kPlayer1Colour).b)
        << ring;
  }
}

// Ring 0 (player 0) or ring 6 (player 1) sows one seed into a pit of 3: four, and four left.
constexpr NuviBoard kLastCapture0{1, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0};
constexpr NuviBoard kLastCapture1{4, 0, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Nuvi, NuviRoundEnd,
    ::testing::Values(
        RoundCase{"ThirtyTwoSeeds", {kLastCapture0, 24, 16, 6, 0}, 0, 8, {5, 4, 3, 2, 1, 0, 6, 7}, 0},
        RoundCase{"SixteenSeeds", {kLastCapture0, 8, 32, 6, 0}, 0, 4, {5, 4, 3, 2}, 1},
        RoundCase{
            "TwentyFourEachAfterPlayer0Started", {kLastCapture0, 16, 24, 6, 0}, 0, 6, {5, 4, 3, 2, 1, 0}, 1},
        RoundCase{
            "TwentyFourEachAfterPlayer1Started", {kLastCapture1, 24, 16, 6, 1}, 1, 6, {5, 4, 3, 2, 1, 0}, 0}),
    [](const testing::TestParamInfo<RoundCase>& param) { return param.param.name; });

std::string LeftTotal(const engine::SceneObject* panel) {
  const engine::SceneObject* blocks = panel->FindDescendant(panel::kBlocks);
  const engine::SceneObject* total = blocks->Child(0)->Child(panel::kBlockTotal);
  const auto* text = total->GetComponent<engine::Text>();
  return text ? text->text : total->FindDescendant("Text")->GetComponent<engine::Text>()->text;
}

TEST_F(NuviMatchFixture, CapturingAllFortyEightWinsTheMatch) {
  Start();
  SetPosition({kLastCapture0, 40, 0, 6, 0});
  ASSERT_TRUE(Play(0, 0));
  ASSERT_TRUE(engine->RunUntil([] { return Master::fim && Master::somaPlayer1 > 0; }, 30, kFrame));
  EXPECT_EQ(rules().conquista, 12);
  EXPECT_EQ(Master::numPedras[0], 36);
  EXPECT_EQ(Master::numPedras[1], 12);
  EXPECT_EQ(Master::somaPlayer1, 36);
  EXPECT_EQ(Master::somaPlayer2, 12);
  EXPECT_TRUE(Shown(game.canvas.panelWin));
  EXPECT_EQ(LeftTotal(game.canvas.panelWin), "1 Round");
  EXPECT_FALSE(rules().TakesTouches());
}

TEST_F(NuviMatchFixture, CapturingNoneLosesTheMatch) {
  Start();
  SetPosition({kLastCapture1, 0, 40, 6, 1});
  ASSERT_TRUE(Play(1, 0));
  ASSERT_TRUE(engine->RunUntil([] { return Master::fim && Master::somaPlayer2 > 0; }, 30, kFrame));
  EXPECT_EQ(rules().conquista, 0);
  EXPECT_EQ(Master::somaPlayer1, 12);
  EXPECT_EQ(Master::somaPlayer2, 36);
  EXPECT_TRUE(Shown(game.canvas.panelLose));
}

TEST_F(NuviMatchFixture, NoTouchIsTakenFromTheSweepUntilTheNextBoardIsReady) {
  Start();
  SetPosition({kLastCapture0, 24, 16, 6, 0});
  Tap(0, 0);
  ASSERT_TRUE(engine->RunUntil([this] { return rules().IsRunning("LimparTabuleiro"); }, 30, kFrame));
  const int moves = Master::iteracoes;
  // Taps all through the rest of the move, the sweep and the set-up of round 2, on pits that hold
  // seeds on the new board.
  int taps = 0;
  for (; !rules().TakesTouches(); ++taps) Tap(taps % 2 == 0 ? 0 : 1, taps % 2 == 0 ? 5 : 1);
  EXPECT_GT(taps, 50);
  EXPECT_EQ(Master::iteracoes, moves);
  EXPECT_EQ(RulesNuvi::round, 2);
  EXPECT_EQ(rules().valores, Fours());
  EXPECT_TRUE(Play(0, 5));
}

TEST_F(NuviMatchFixture, RandomMoveOfAnExpiredClockOnlyAmongPlayer0sPitsWithSeeds) {
  Start();
  // Player 0 owns rings 5..0, 6 and 7; of these only 2 and 7 hold seeds.
  SetPosition({{0, 0, 3, 0, 0, 0, 0, 2, 5, 5, 5, 4}, 12, 12, 8, 0});
  std::set<int> drawn;
  for (int i = 0; i < 200; ++i) drawn.insert(rules().JogadaAleatoria());
  EXPECT_EQ(drawn, (std::set<int>{2, 7}));
  EXPECT_FALSE(Master::pdJogar);
}

TEST_F(NuviMatchFixture, WhenTheSearchValuesNoMoveTheComputerPlaysAnOwnPitWithSeeds) {
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kGLevel, 2);
  Start();
  // Ring 11, player 1's only pit, relays without end: the search rejects it, the live move stops.
  SetPosition({{0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 1, 2}, 16, 20, 11, 1});
  const int moves = Master::iteracoes;
  rules().StartRoutine(rules().JogadaAI(), "JogadaAI");
  ASSERT_TRUE(engine->RunUntil([&] { return Master::iteracoes > moves && rules().Settled(); }, 600, kFrame));
  EXPECT_EQ(AINuvi::idCampo, -2);
  EXPECT_TRUE(engine->log().Contains("the search valued no move"));
  EXPECT_TRUE(engine->log().Contains("stopped at the lift limit"));
  EXPECT_EQ(SeedObjects(), rules().valores);
}

}  // namespace
}  // namespace tabuleiro::tests
