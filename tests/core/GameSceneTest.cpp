/*
 * Runs the game scene on the virtual clock and checks the counts in Master against the seed
 * objects, the computer's moves, the hint marker and the result panels. Start loads the scene and
 * fills the fixture's `game`, Play makes a move, and results are read from static fields, from
 * objects found by name and from the preferences. The choice of variant, opponent and opening
 * player has to be stored before Start. Several tests rest on one invariant: seeds on the board
 * plus seeds captured make 48.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/scene/GameScene.h"
#include "backend/QueryManager.h"
#include "core/ManagerMao.h"
#include "core/ManagerPiece.h"
#include "core/Master.h"
#include "core/OruManager.h"
#include "core/RegraSeca.h"
#include "ingame/ManagerInGame.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/RigidBody.h"
#include "tests/core/SecaMatchFixture.h"

namespace tabuleiro::tests {
namespace {

constexpr Board kStart{{{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}};

// Counts the objects that carry a RigidBody, so it gives the number of seeds only while nothing
// else in the scene has one. Captured seeds count too, as long as their objects exist.
int AllSeedObjects(const engine::Engine& engine) {
  int n = 0;
  engine.ForEachObject([&](engine::SceneObject& o) { n += o.GetComponent<engine::RigidBody>() ? 1 : 0; });
  return n;
}

TEST_F(SecaMatchFixture, TheRegisteredSceneHoldsTheObjectsTheComponentsLookUp) {
  // The engine is set up by hand instead of through Start, so that RegisterGameScene itself is
  // tested. The fixture's `game` stays unfilled this way, which is why the checks look objects up
  // by name.
  engine = std::make_unique<engine::Engine>(engine::Services{&prefs, &dataFolder, nullptr});
  scene::RegisterGameScene(engine->scenes());
  engine->LoadScene("Game");
  engine->RunFor(3, kFrame);

  engine::SceneObject* manager = engine->Find("Manager");
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(manager->GetComponent<Master>(), nullptr);
  EXPECT_NE(manager->GetComponent<ManagerPiece>(), nullptr);
  EXPECT_NE(manager->GetComponent<OruManager>(), nullptr);
  EXPECT_NE(manager->GetComponent<ManagerMao>(), nullptr);
  engine::SceneObject* modalidades = engine->Find("Modalidades");
  ASSERT_NE(modalidades, nullptr);
  ASSERT_NE(modalidades->GetComponent<RegraSeca>(), nullptr);
  EXPECT_TRUE(modalidades->GetComponent<RegraSeca>()->enabled());
  EXPECT_NE(modalidades->GetComponent<AiSecaMedio>(), nullptr);
  ASSERT_NE(engine->Find("QueryObject"), nullptr);
  EXPECT_NE(engine->Find("QueryObject")->GetComponent<QueryManager>(), nullptr);
  ASSERT_NE(engine->Find("ManagerGui"), nullptr);
  EXPECT_EQ(Master::managerInGame, engine->Find("ManagerGui")->GetComponent<ManagerInGame>());
  EXPECT_EQ(Master::ModalidadeStatic, modalidades);
  EXPECT_EQ(RegraSeca::ModalidadeStatic, modalidades);
  for (const char* name : {"Panel End Game", "PanelMsMLose", "PanelMsMWin", "Coba"})
    EXPECT_NE(engine->Find(name), nullptr) << name;
  // A ring index splits into row and pit: 8 gives 8 / 6 = 1 and 8 % 6 = 2, the object "1-2".
  for (int ring = 0; ring < 12; ++ring)
    EXPECT_NE(engine->Find(std::to_string(ring / 6) + "-" + std::to_string(ring % 6)), nullptr) << ring;

  EXPECT_EQ(LiveBoard(), kStart);
  EXPECT_EQ(AllSeedObjects(*engine), 48);
  EXPECT_TRUE(Master::pdJogar);
  EXPECT_TRUE(engine->screen().keepAwake);
}

TEST_F(SecaMatchFixture, AnUnknownVariantEnablesNoRulesButFillsTheBoard) {
  prefs.SetInt(keys::kTipoJogo, 7);
  Start(false);
  engine->RunFor(1, kFrame);
  EXPECT_FALSE(game.regraSeca->enabled());
  EXPECT_EQ(LiveBoard(), kStart);
  // The move is asked for directly, not by a tap, and must still change nothing while the rules
  // component is disabled.
  RegraSeca::CallValidarJogada(0, 3);
  engine->RunFor(1, kFrame);
  EXPECT_EQ(LiveBoard(), kStart);
}

TEST_F(SecaMatchFixture, ATouchInTheFirstFrameIsPlayedAndTheSeedsCatchUp) {
  Start(false);
  engine->Step(kFrame);  // the scene has started: input is open, the opening has not run
  ASSERT_TRUE(Master::pdJogar);
  ASSERT_EQ(game.pieces.oruManager->BuracosParent, nullptr);

  ASSERT_TRUE(Play(0, 3));

  // The 4 seeds of pit 0-3 land in 0-4, 0-5, 1-0 and 1-1. The counts must be right when Play
  // returns; the objects get 3 more seconds to catch up.
  const Board after{{{4, 4, 4, 0, 5, 5}, {5, 5, 4, 4, 4, 4}}};
  EXPECT_EQ(LiveBoard(), after);
  EXPECT_EQ(Master::vez, 1);
  engine->RunFor(3, kFrame);
  EXPECT_EQ(SeedObjects(), after);
  EXPECT_EQ(AllSeedObjects(*engine), 48);
}

TEST_F(SecaMatchFixture, TheSeedObjectsFollowTheCountsMoveByMove) {
  Start();
  engine->RunFor(2, kFrame);
  // Player 0 sows pit 5 into row 1 and captures two pits there; then plain sowings.
  SetPosition({{{{4, 4, 4, 4, 1, 5}, {1, 1, 4, 2, 1, 4}}}, 7, 6, 0});
  // The first move sows 5 seeds over 1-0 to 1-4, so row 1 reads 2, 2, 5, 3, 2, 4. The last pit
  // holds 2 and the one before it 3, so both are captured, and the 5 before them ends the capture:
  // 7 + 5 = 12. Of the other moves, two end in the mover's own row and the last leaves 5 seeds in
  // the pits it reaches.
  for (auto [row, pit] : {std::pair{0, 5}, std::pair{1, 0}, std::pair{0, 4}, std::pair{1, 5}}) {
    ASSERT_TRUE(Play(row, pit)) << row << "-" << pit;
    EXPECT_EQ(SeedObjects(), LiveBoard()) << row << "-" << pit;
    EXPECT_EQ(SeedObjectsPutAway(), Master::numPedras[0] + Master::numPedras[1]);
  }
  EXPECT_EQ(Master::numPedras[0], 12);
}

TEST_F(SecaMatchFixture, TheComputerOpensWhenItMovesFirstAndAnswersEachMove) {
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kFirstPlayer, 1);
  Start();
  ASSERT_TRUE(engine->RunUntil([] { return Master::iteracoes == 1 && Master::pdJogar; }, 20, kFrame));
  EXPECT_EQ(Master::vez, 0);
  EXPECT_TRUE(Master::vsComputer);
  engine->RunFor(3, kFrame);
  EXPECT_EQ(Master::iteracoes, 1);  // one opening move, however the board was announced

  // Row 0 cannot be empty after a single opening move from 4 seeds a pit, so the search stops
  // inside the row. This move brings iteracoes to 2 and the computer's answer brings it to 3.
  int pit = 0;
  while (Master::numOru[0][pit] == 0) ++pit;
  ASSERT_TRUE(Play(0, pit));
  ASSERT_TRUE(engine->RunUntil([] { return Master::iteracoes == 3 && Master::pdJogar; }, 20, kFrame));
  EXPECT_EQ(Master::vez, 0);
  EXPECT_EQ(SeedsOn(LiveBoard()) + Master::numPedras[0] + Master::numPedras[1], 48);
}

TEST_F(SecaMatchFixture, TheHintMarksAPitOfTheLocalPlayerAndLeavesTheScratchBoardAlone) {
  prefs.SetInt(keys::kNumPlayer, 0);
  Start();
  engine->RunFor(2, kFrame);
  Click(game.canvas.hintButton);
  ASSERT_TRUE(engine->RunUntil([] { return RegraSeca::posjogClone != nullptr; }, 5, kFrame));
  EXPECT_EQ(RegraSeca::posjogClone->name(), "Anim(Clone)");
  EXPECT_TRUE(Master::pdJogar);
  // If the hint search left its trial moves in saveNumOru, the two boards would differ here.
  for (int row = 0; row < 2; ++row)
    for (int pit = 0; pit < 6; ++pit) EXPECT_EQ(Master::saveNumOru[row][pit], Master::numOru[row][pit]);
  const int marked = AiSecaMedio::idCampo;
  ASSERT_GE(marked, 0);
  const engine::Vec3 pit = engine->Find("0-" + std::to_string(marked))->WorldPosition();
  EXPECT_FLOAT_EQ(RegraSeca::posjogClone->WorldPosition().x, pit.x);

  // Playing must clear both the static pointer and the object, or a marker would stay over a pit
  // already emptied.
  ASSERT_TRUE(Play(0, marked));
  EXPECT_EQ(RegraSeca::posjogClone, nullptr);
  EXPECT_EQ(engine->Find("Anim(Clone)"), nullptr);
}

TEST_F(SecaMatchFixture, TwoPlayersOnOneDeviceGetTheHintOfThePlayerToMove) {
  Start();  // two people on this device
  ASSERT_TRUE(Play(0, 2));
  ASSERT_EQ(Master::vez, 1);
  Click(game.canvas.hintButton);
  ASSERT_TRUE(engine->RunUntil([] { return RegraSeca::posjogClone != nullptr; }, 5, kFrame));
  EXPECT_TRUE(Master::pdJogar);
  for (int row = 0; row < 2; ++row)
    for (int pit = 0; pit < 6; ++pit) EXPECT_EQ(Master::saveNumOru[row][pit], Master::numOru[row][pit]);
  const int marked = AiSecaMedio::idCampo;
  ASSERT_GE(marked, 0);
  ASSERT_GT(Master::numOru[1][marked], 0);  // a pit the far player may play
  const engine::Vec3 pit = engine->Find("1-" + std::to_string(marked))->WorldPosition();
  EXPECT_FLOAT_EQ(RegraSeca::posjogClone->WorldPosition().x, pit.x);
  EXPECT_FLOAT_EQ(RegraSeca::posjogClone->WorldPosition().z, pit.z);
  ASSERT_TRUE(Play(1, marked));
  EXPECT_EQ(RegraSeca::posjogClone, nullptr);
}

TEST_F(SecaMatchFixture, RestartingStartsAFreshMatch) {
  Start();
  ASSERT_TRUE(Play(0, 0));
  ASSERT_TRUE(Play(1, 0));
  game.canvas.managerInGame->Restart();
  // The load count is tested first: until the second load has run, `game` still describes the old
  // scene, whose seeds are already complete.
  ASSERT_TRUE(engine->RunUntil([this] { return gameLoads == 2 && game.pieces.managerPiece->SeedsComplete(); },
                               10, kFrame));
  EXPECT_EQ(LiveBoard(), kStart);
  EXPECT_EQ(Master::numPedras[0] + Master::numPedras[1], 0);
  EXPECT_FALSE(Master::fim);
  EXPECT_FALSE(Master::terminou);
  EXPECT_TRUE(Master::pdJogar);
  // 48 and not more shows that the old scene's seeds went away with it.
  EXPECT_EQ(AllSeedObjects(*engine), 48);
}

// Two people play a whole match on one device: each taps the first pit of their row the rules
// take, starting from a pit that changes with every move, and answers every panel "play on".
TEST_F(SecaMatchFixture, TwoPlayersOnOneDevicePlayAWholeMatchByTaps) {
  Start();
  // Bounds the loop, so that a match that does not end fails the check of fim after it instead of
  // hanging the test.
  constexpr int kMaxMoves = 1500;
  for (int move = 0; move < kMaxMoves && !Master::fim; ++move) {
    for (const scene::QuestionPanel* panel :
         {&game.canvas.alreadyWon, &game.canvas.alreadyLost, &game.canvas.repetitionOffer}) {
      if (Shown(panel->panel) && !Master::pdJogar) Click(panel->no);
    }
    const int row = Master::vez;
    // Kept to show below that a taken move counts exactly once and that the refused taps before it
    // add nothing.
    const int played = Master::iteracoes;
    bool taken = false;
    for (int k = 0; k < 6 && !taken && !Master::fim; ++k) {
      // The starting pit moves on by 5 and wraps at 6: move 2 begins with 10 % 6 = 4 and then
      // tries 5, 0, 1, 2 and 3, so k from 0 to 5 covers the whole row.
      taken = Play(row, (move * 5 + k) % 6);
      EXPECT_EQ(SeedsOn(LiveBoard()) + Master::numPedras[0] + Master::numPedras[1], 48);
    }
    ASSERT_TRUE(taken || Master::fim) << "no pit of row " << row << " was taken at move " << move;
    if (taken && !Master::fim) {
      ASSERT_EQ(Master::iteracoes, played + 1);
    }
    // A position that keeps coming back is ended by agreement once the end control shows.
    if (move > 600 && game.canvas.buttonLoop->activeSelf() && Master::pdJogar) {
      Click(game.canvas.buttonLoopButton);
      Click(game.canvas.repetitionOffer.yes);
    }
  }
  ASSERT_TRUE(Master::fim);
  engine->RunFor(1, kFrame);

  const int t0 = Master::somaPlayer1;
  const int t1 = Master::somaPlayer2;
  EXPECT_EQ(t0 + t1, 48);
  EXPECT_TRUE(Shown(ResultPanel(t0, t1)));
  // The winner is stored as the next match's first player; after a draw the entry is not checked.
  if (t0 != t1) {
    EXPECT_EQ(prefs.GetInt(keys::kFirstPlayer), t0 > t1 ? 0 : 1);
  }
  for (std::string_view word : {keys::kVitoria, keys::kDerrota, keys::kEmpate})
    EXPECT_EQ(prefs.GetInt(keys::LocalResult(word, 1)), 0) << word;
}

}  // namespace
}  // namespace tabuleiro::tests
