#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scene/GameScene.h"
#include "core/Master.h"
#include "core/OruManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RigidBody.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/core/SeedsApart.h"

namespace tabuleiro::tests {
namespace {

constexpr double kFrame = 1.0 / 60;

// The pieces inside the real game scene, driven by the Seca rules through taps on the pits: after
// every move the seed objects lie where the counts say.
class PiecesInGameScene : public testing::Test {
 protected:
  void SetUp() override {
    prefs.SetInt(keys::kTipoJogo, 1);
    prefs.SetInt(keys::kNumPlayer, 1);  // two people on this device: every tap is a move
    prefs.SetInt(keys::kTutorial, 0);
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs});
    engine->scenes().Register(scene::kGameSceneName, [this](engine::Engine& e, engine::SceneObject& root) {
      game = scene::BuildGameScene(e, root);
    });
    engine->LoadScene(scene::kGameSceneName);
    engine->Step(kFrame);  // the scene starts (the class-wide flags still hold the last match before)
  }

  OruManager& seeds() const { return *game.pieces.oruManager; }

  // Taps the pit of the player to move and waits until the move is over and input is open again
  // (or the match has ended).
  bool PlayMove(int pit) {
    const int mover = Master::vez;
    const int movesBefore = Master::iteracoes;
    engine->QueueTap(*seeds().Pit(pit + 6 * mover));
    return engine->RunUntil(
        [&] { return (Master::iteracoes > movesBefore && Master::pdJogar) || Master::fim; }, 30, kFrame);
  }

  void ExpectSeedsFollowTheCounts() const {
    int onBoard = 0;
    for (int ring = 0; ring < 12; ++ring) {
      const int count = Master::numOru[ring / 6][ring % 6];
      onBoard += count;
      EXPECT_EQ(OruManager::SeedsIn(seeds().Pit(ring)).size(), static_cast<std::size_t>(count))
          << "ring " << ring;
    }
    for (int mao = 0; mao < 4; ++mao) EXPECT_EQ(OruManager::SeedsIn(seeds().HandHolder(mao)).size(), 0u);
    for (int player = 0; player < 2; ++player) {
      SCOPED_TRACE(testing::Message() << "store " << player);
      EXPECT_EQ(OruManager::SeedsIn(game.world.stores[player]).size(),
                static_cast<std::size_t>(Master::numPedras[player]));
      ExpectStoreSeedsApart(*game.world.stores[player]);
    }
    EXPECT_EQ(onBoard + Master::numPedras[0] + Master::numPedras[1], 48);
    std::size_t objects = 0;
    engine->ForEachObject(
        [&](engine::SceneObject& o) { objects += o.GetComponent<engine::RigidBody>() ? 1 : 0; });
    EXPECT_EQ(objects, 48u);
    for (int ring = 0; ring < 12; ++ring) {
      SCOPED_TRACE(testing::Message() << "ring " << ring);
      ExpectSeedsApart(*seeds().Pit(ring));
    }
  }

  preferences::MemoryPreferences prefs;
  std::unique_ptr<engine::Engine> engine;
  scene::GameScene game;
};

TEST_F(PiecesInGameScene, SeedsFollowEveryMoveOfAMatch) {
  ASSERT_TRUE(engine->RunUntil([] { return Master::pdJogar; }, 10, kFrame));
  engine->RunFor(4, kFrame);  // the opening, the zoom and the hands' entrance are over
  ExpectSeedsFollowTheCounts();
  // The first non-empty pit from a varying start, so that the moves wander over the board.
  for (int move = 0; move < 40 && !Master::fim; ++move) {
    int pit = (move * 5) % 6;
    while (Master::numOru[Master::vez][pit] == 0) pit = (pit + 1) % 6;
    SCOPED_TRACE(testing::Message() << "move " << move << ": " << Master::vez << "-" << pit);
    ASSERT_TRUE(PlayMove(pit));
    engine->RunFor(0.5, kFrame);  // the last seed settles
    ExpectSeedsFollowTheCounts();
  }
  EXPECT_GT(Master::numPedras[0] + Master::numPedras[1], 0);  // captures were played too
}

TEST_F(PiecesInGameScene, MoveTappedBeforeTheOpeningHasLaidTheSeedsOutLosesNothing) {
  ASSERT_TRUE(engine->RunUntil([] { return Master::pdJogar; }, 10, kFrame));
  ASSERT_EQ(seeds().BuracosParent, nullptr);
  ASSERT_EQ(OruManager::SeedsIn(seeds().Pit(2 + 6 * Master::vez)).size(), 0u);  // not laid out yet
  ASSERT_TRUE(PlayMove(2));
  engine->RunFor(4, kFrame);
  EXPECT_NE(seeds().BuracosParent, nullptr);
  ExpectSeedsFollowTheCounts();
}

}  // namespace
}  // namespace tabuleiro::tests
