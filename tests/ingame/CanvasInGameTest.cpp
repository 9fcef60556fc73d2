/*
 * Checks what the in-game interface writes on its labels and panels. No match is played: a test
 * puts totals, captured seeds and board counts straight into the static fields of `Master`, calls
 * the canvas method the match would call, and reads the texts and visibility back from the scene
 * objects. Preferences go in before `Start()`, which builds the scene and fills in the players;
 * the canvas can be used only after it. The static fields are shared by all tests and outlive each
 * one, so a test sets those it depends on.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "ingame/CanvasInGame.h"
#include "ingame/PanelLayout.h"
#include "tests/ingame/InGameCanvasFixture.h"

namespace tabuleiro::tests {
namespace {

class CanvasInGameTest : public InGameCanvasFixture {
 protected:
  CanvasInGame& Canvas() { return *canvas.canvasInGame; }
  // Block 0 belongs to the first player and block 2 to the second; block 1 between them holds the
  // name of the variant.
  static engine::SceneObject* Block(const engine::SceneObject* resultPanel, int index) {
    return resultPanel->FindDescendant(panel::kBlocks)->Child(static_cast<std::size_t>(index));
  }
  static std::string Total(const engine::SceneObject* resultPanel, int block) {
    return TextAt(Block(resultPanel, block)->Child(panel::kBlockTotal));
  }
  std::string PitLabel(int row, int pit) const { return TextAt(Canvas0().CamposPls[row]->Child(pit)); }
  std::string StoreLabel(int player) const { return TextAt(Canvas0().Placar[player]->Child(0)); }
  // A const way to the same canvas as `Canvas()`, needed by the const label readers above.
  const CanvasInGame& Canvas0() const { return *canvas.canvasInGame; }
};

struct ResultCase {
  int t0, t1;
  const char* panel;  // "win", "lose", "draw"
};

class ResultScreen : public CanvasInGameTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultScreen, ThePanelFollowsTheTotalsAndShowsBoth) {
  const ResultCase& c = GetParam();
  Start();
  Master::somaPlayer1 = c.t0;
  Master::somaPlayer2 = c.t1;
  Canvas().TelaResultado();

  const engine::SceneObject* expected = std::string(c.panel) == "win"    ? canvas.panelWin
                                        : std::string(c.panel) == "lose" ? canvas.panelLose
                                                                         : canvas.panelDraw;
  // All three panels are checked, so a second panel left open beside the right one is caught.
  for (const engine::SceneObject* resultPanel : {canvas.panelWin, canvas.panelLose, canvas.panelDraw}) {
    EXPECT_EQ(Shown(resultPanel), resultPanel == expected) << resultPanel->name();
  }
  EXPECT_EQ(Total(expected, 0), std::to_string(c.t0));
  EXPECT_EQ(Total(expected, 2), std::to_string(c.t1));

  Canvas().SetTelaFinal();
  EXPECT_FALSE(Shown(expected));
}

// 25 to 23 is the closest win there can be with 48 seeds, and 48 to 0 the widest.
INSTANTIATE_TEST_SUITE_P(Totals, ResultScreen,
                         ::testing::Values(ResultCase{30, 18, "win"}, ResultCase{18, 30, "lose"},
                                           ResultCase{24, 24, "draw"}, ResultCase{48, 0, "win"},
                                           ResultCase{0, 48, "lose"}, ResultCase{25, 23, "win"}),
                         [](const ::testing::TestParamInfo<ResultCase>& param) {
                           return std::to_string(param.param.t0) + "to" + std::to_string(param.param.t1);
                         });

TEST_F(CanvasInGameTest, TwoPeopleOnOneDeviceAreToldWhichOfThemWon) {
  prefs.SetString(keys::kIdLanguage, "English");
  prefs.SetInt(keys::kNumPlayer, 1);
  Start();
  // With two people on one device the lose panel still opens at 18 to 30, but its caption has to
  // name the winner, taken from block 2, instead of telling anyone that they lost.
  for (const auto& [t0, t1, winnerBlock] : {std::tuple{18, 30, 2}, std::tuple{30, 18, 0}}) {
    Master::somaPlayer1 = t0;
    Master::somaPlayer2 = t1;
    Canvas().TelaResultado();
    const engine::SceneObject* shown = t0 > t1 ? canvas.panelWin : canvas.panelLose;
    const std::string winner = TextAt(Block(shown, winnerBlock)->Child(panel::kBlockName));
    // Without this, an empty name would let the caption " wins!" pass.
    ASSERT_FALSE(winner.empty());
    EXPECT_EQ(Part(shown, panel::kCaption), winner + " wins!");
    Canvas().SetTelaFinal();
  }
  Master::somaPlayer1 = Master::somaPlayer2 = 24;
  Canvas().TelaResultado();
  EXPECT_EQ(Part(canvas.panelDraw, panel::kCaption), "It's a draw");
}

TEST_F(CanvasInGameTest, ANuviResultCountsRoundsOnTheLeftAndAnEqualOneIsADraw) {
  prefs.SetInt(keys::kTipoJogo, 2);
  prefs.SetInt(keys::kNumPlayer, 0);  // against the computer
  Start();
  int round = 3;
  // The canvas keeps the address, not the number, so the later `round = 1` is seen without being
  // handed over again. It also covers the singular, "1 Round".
  Canvas().roundNuvi = &round;
  Master::somaPlayer1 = 36;
  Master::somaPlayer2 = 12;
  Canvas().TelaResultado();
  EXPECT_EQ(Total(canvas.panelWin, 0), "3 Rounds");

  round = 1;
  Master::somaPlayer1 = 12;
  Master::somaPlayer2 = 36;
  Canvas().TelaResultado();
  EXPECT_EQ(Total(canvas.panelLose, 0), "1 Round");
  EXPECT_EQ(Part(canvas.panelLose, panel::kCaption), "You lost");

  Master::somaPlayer1 = Master::somaPlayer2 = 24;
  Canvas().TelaResultado();
  EXPECT_TRUE(Shown(canvas.panelDraw));
  // A draw shows the seeds on the left, not the rounds, although `roundNuvi` is still set.
  EXPECT_EQ(Total(canvas.panelDraw, 0), "24");
  EXPECT_EQ(Total(canvas.panelDraw, 2), "24");
}

TEST_F(CanvasInGameTest, TheResultSaysHowAMatchEndedWithSeedsOnTheBoardWasCountedAndTheStoresAgree) {
  prefs.SetString(keys::kIdLanguage, "English");
  Start();
  struct Case {
    std::array<int, 2> captured;
    // The board lists the first player's row in places 0 to 5 and the second player's in 6 to 11.
    std::array<int, 12> board;
    int t0, t1;
    std::string how;
  };
  // In the first case 10 captured and 12 on the board make the 22 of Player 2, while 26 stays as
  // it was. In the third the rows hold 1+1+2 = 4 and 3+1+1+1 = 6, so 20+4 and 18+6 both come to
  // 24. The sentence has to follow from these differences between captured seeds and totals.
  const Case cases[] = {
      // Ended once decided: the board's seeds go to the other side.
      {{26, 10},
       {2, 3, 0, 0, 1, 0, 0, 2, 2, 1, 1, 0},
       26,
       22,
       "The match ended early: the 12 seeds left on the board went to Player 2."},
      // One seed is one seed.
      {{26, 21},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
       26,
       22,
       "The match ended early: the seed left on the board went to Player 2."},
      // Ended at a repetition: each row is kept by its side.
      {{20, 18},
       {1, 1, 2, 0, 0, 0, 3, 0, 0, 1, 1, 1},
       24,
       24,
       "The match ended early: each side kept the seeds left in its own row (4 and 6)."},
      // Every seed captured: nothing to explain.
      {{30, 18}, {}, 30, 18, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Master::numPedras[0] = c.captured[0];
    Master::numPedras[1] = c.captured[1];
    // Division gives the row and the remainder the pit: place 9 is row 1, pit 3.
    for (int ring = 0; ring < 12; ++ring) Master::numOru[ring / 6][ring % 6] = c.board[ring];
    Master::somaPlayer1 = c.t0;
    Master::somaPlayer2 = c.t1;
    Canvas().TelaResultado();
    const engine::SceneObject* shown = c.t0 > c.t1   ? canvas.panelWin
                                       : c.t0 < c.t1 ? canvas.panelLose
                                                     : canvas.panelDraw;
    EXPECT_EQ(Part(shown, panel::kHow), c.how);
    // The stores must show the final totals, not the captured seeds: 22 and not 10 on the right in
    // the first case. Otherwise the board behind the panel would contradict it.
    EXPECT_EQ(TextAt(Canvas().Placar[0]->Child(0)), std::to_string(c.t0));
    EXPECT_EQ(TextAt(Canvas().Placar[1]->Child(0)), std::to_string(c.t1));
    Canvas().SetTelaFinal();
  }
}

TEST_F(CanvasInGameTest, LabelsShowTheCountsTheyAreGiven) {
  Start();
  // Each pit gets a number of its own, 0 to 11, so a label written to the wrong pit or row shows
  // up.
  for (int p = 0; p < 2; ++p) {
    for (int k = 0; k < 6; ++k) Master::numOru[p][k] = p * 6 + k;
  }
  Master::numPedras[0] = 9;
  Master::numPedras[1] = 27;
  // Cleared first so that the check below proves that `InicializarCampos` sets it.
  RegraSeca::primeiroloop = false;
  Canvas().InicializarCampos();
  for (int p = 0; p < 2; ++p) {
    for (int k = 0; k < 6; ++k) EXPECT_EQ(PitLabel(p, k), std::to_string(p * 6 + k)) << p << "-" << k;
  }
  EXPECT_EQ(StoreLabel(0), "9");
  EXPECT_EQ(StoreLabel(1), "27");
  EXPECT_TRUE(RegraSeca::primeiroloop);

  Canvas().Atualizar_Campo(1, 4, 17);
  Canvas().Atualizar_Placar(0, 25);
  EXPECT_EQ(PitLabel(1, 4), "17");
  // The same pit in the other row keeps its 4, which shows that the row address is respected.
  EXPECT_EQ(PitLabel(0, 4), "4");
  EXPECT_EQ(StoreLabel(0), "25");
  // Out-of-range addresses change nothing.
  Canvas().Atualizar_Campo(2, 0, 99);
  // Rows end at 1 and pits at 5, so 6 is the first pit past the end.
  Canvas().Atualizar_Campo(0, 6, 99);
  Canvas().Atualizar_Placar(-1, 99);
  for (int k = 0; k < 6; ++k) EXPECT_NE(PitLabel(0, k), "99");
  EXPECT_EQ(StoreLabel(1), "27");
}

TEST_F(CanvasInGameTest, PlayersNamesLevelsAndPictures) {
  prefs.SetString(keys::kP1Name, "Ana");
  // The level is stored per variant; this sets the one for variant 1, the variant the fixture
  // selects.
  prefs.SetInt(keys::PerVariant(keys::kLevel, 1), 4);
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kGLevel, 1);
  Start();

  // The scene start filled in both players: Ana at her Seca level, the computer at gLevel + 1.
  EXPECT_EQ(TextAt(canvas.canvasInGame->panelPlayer->Child(1)), "Ana");
  EXPECT_EQ(TextAt(canvas.canvasInGame->panelPlayer->Child(0)), "4");
  EXPECT_EQ(TextAt(canvas.canvasInGame->panelOpponent->Child(1)), "Mr. Nuvi");
  EXPECT_EQ(TextAt(canvas.canvasInGame->panelOpponent->Child(0)), "2");
  for (const engine::SceneObject* resultPanel : {canvas.panelWin, canvas.panelLose, canvas.panelDraw}) {
    EXPECT_EQ(TextAt(Block(resultPanel, 0)->Child(panel::kBlockName)), "Ana");
    EXPECT_EQ(TextAt(Block(resultPanel, 2)->Child(panel::kBlockName)), "Mr. Nuvi");
    EXPECT_EQ(TextAt(Block(resultPanel, 2)->Child(panel::kBlockPicture)), "2");
    EXPECT_EQ(TextAt(Block(resultPanel, 1)->Child(0)), "Seca");
  }

  // Works for the player panels and the result blocks alike, as both keep the picture at the same
  // child place.
  auto sprite = [](const engine::SceneObject* holder) {
    return holder->Child(panel::kBlockPicture)->GetComponent<engine::Image>()->sprite;
  };
  const std::string before = sprite(canvas.canvasInGame->panelPlayer);
  // An absent picture means no change for that player, while the opponent's new one has to reach
  // the panel beside the board and the result panels, including those not open now.
  Canvas().UpdatePhotoPlayers(std::nullopt, std::string("friend.png"));
  EXPECT_EQ(sprite(canvas.canvasInGame->panelPlayer), before);
  EXPECT_EQ(sprite(Block(canvas.panelWin, 0)), before);
  EXPECT_EQ(sprite(canvas.canvasInGame->panelOpponent), "friend.png");
  EXPECT_EQ(sprite(Block(canvas.panelDraw, 2)), "friend.png");
}

TEST_F(CanvasInGameTest, TheRepetitionOfferHidesTheCloseButtonWhileOpen) {
  Start();
  // Stopped by hand, so that the time scale of 1 found later can only come from closing the offer.
  engine->SetTimeScale(0);
  Canvas().ShowPLoop();
  EXPECT_TRUE(Shown(canvas.repetitionOffer.panel));
  EXPECT_FALSE(Canvas().buttonX->activeSelf());
  Canvas().HidePanelLoop();
  EXPECT_FALSE(Shown(canvas.repetitionOffer.panel));
  EXPECT_TRUE(Canvas().buttonX->activeSelf());
  EXPECT_EQ(engine->timeScale(), 1);

  // Number 0 opens the notice of a refused repetition. A number without a panel in this scene must
  // end in a log line and not in a crash.
  Canvas().ShowPanelLoop(0, true);
  EXPECT_TRUE(Shown(canvas.repetitionRefused));
  Canvas().ShowPanelLoop(2, true);  // the online request panel is not in this scene
  EXPECT_TRUE(engine->log().Contains("no repetition panel 2"));
}

}  // namespace
}  // namespace tabuleiro::tests
