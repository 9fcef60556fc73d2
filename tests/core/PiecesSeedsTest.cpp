#include <gtest/gtest.h>

#include "core/SecaSowing.h"
#include "tests/core/PiecesFixture.h"
#include "tests/core/SeedsApart.h"

namespace tabuleiro::tests {
namespace {

using engine::Routine;
using engine::SceneObject;

class PiecesSeeds : public PiecesFixture {
 protected:
  // Checks that every pit holds as many seed objects as `b` says.
  void ExpectPitsHold(const Board& b) const {
    for (int ring = 0; ring < 12; ++ring)
      EXPECT_EQ(SeedsInPit(ring), static_cast<std::size_t>(b[ring / 6][ring % 6])) << "ring " << ring;
  }
};

TEST_F(PiecesSeeds, FreshBoardHasFourSeedsPerPitOnTheFourSpots) {
  LoadSceneWithSeeds();
  EXPECT_EQ(AllSeedObjects(), 48u);
  ExpectPitsHold(FullBoard());
  EXPECT_EQ(SeedsPutAway(), 0u);
  for (int ring = 0; ring < 12; ++ring) {
    const auto seeds = OruManager::SeedsIn(Pit(ring));
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      // The seeds fall straight down from their spot, so x and z stay the spot's.
      EXPECT_NEAR(seeds[i]->localPosition.x, world.instancepos[i].x, 1e-4f);
      EXPECT_NEAR(seeds[i]->localPosition.z, world.instancepos[i].z, 1e-4f);
      const auto scale = seeds[i]->localScale;
      EXPECT_TRUE(scale.x >= 0.02323f && scale.x <= 0.02953f) << scale.x;
      EXPECT_TRUE(scale.y >= 0.02482f && scale.y <= 0.02805f) << scale.y;
      EXPECT_TRUE(scale.z >= 0.022534f && scale.z <= 0.028812f) << scale.z;
      EXPECT_TRUE(seeds[i]->activeSelf());
    }
  }
}

TEST_F(PiecesSeeds, SeedsAreLaidOutFromTheLiveBoardEachOnItsOwnSpot) {
  // Large counts too: a pit of 25 fills three layers, one of 30 goes past them.
  const Board boards[] = {{{{6, 0, 1, 9, 4, 0}, {0, 25, 0, 1, 2, 0}}},
                          {{{8, 0, 1, 0, 7, 0}, {0, 30, 0, 0, 2, 0}}}};
  for (const Board& b : boards) {
    SetLiveBoard(b);
    LoadSceneWithSeeds();
    EXPECT_EQ(AllSeedObjects(), 48u);
    ExpectPitsHold(b);
    for (int ring = 0; ring < 12; ++ring) {
      SCOPED_TRACE(testing::Message() << "ring " << ring << " of " << b[ring / 6][ring % 6]);
      const auto seeds = OruManager::SeedsIn(Pit(ring));
      for (std::size_t i = 0; i < seeds.size(); ++i) {
        EXPECT_NEAR(seeds[i]->localPosition.x, world.instancepos[i].x, 1e-4f);
        EXPECT_NEAR(seeds[i]->localPosition.z, world.instancepos[i].z, 1e-4f);
        EXPECT_NEAR(seeds[i]->localPosition.y, world.instancepos[i].y, 1e-3f);  // resting on its layer
      }
      ExpectSeedsApart(*Pit(ring));
    }
  }
}

TEST_F(PiecesSeeds, SeedsRestOnTheirPitFloorAfterFalling) {
  LoadSceneWithSeeds();
  for (int ring = 0; ring < 12; ++ring)
    for (SceneObject* seed : OruManager::SeedsIn(Pit(ring)))
      EXPECT_NEAR(seed->WorldPosition().y, Pit(ring)->WorldPosition().y, 0.01f) << "ring " << ring;
}

// Plays one Seca move with the seed operations the way the rules drive them, keeping `b` (the
// counts) in step, and reports the captured seeds in `captured`.
Routine PlayMove(OruManager& oru, Board& b, int row, int pit, int mao, int& captured) {
  const int ring = pit + 6 * row;
  oru.PedrasNaMao(mao, ring);
  int n = b[row][pit];
  b[row][pit] = 0;
  SecaPit at{row, pit};
  while (n > 0) {
    at = SecaSowing::NextPit(at);
    if (at.row == row && at.pit == pit) continue;
    co_await oru.PedraNoCampo(mao, at.pit + 6 * at.row);
    ++b[at.row][at.pit];
    --n;
  }
  if (at.row == row) co_return;
  for (int l = at.pit; l >= 0 && SecaSowing::Capturable(b[at.row][l]); --l) {
    oru.PedrasNaMao(mao, l + 6 * at.row);
    captured += b[at.row][l];
    b[at.row][l] = 0;
  }
  co_await oru.ComerPedras(mao);
}

TEST_F(PiecesSeeds, SeedObjectsFollowTheCountsThroughSowingsAndCaptures) {
  // Row 0 pit 5 captures 5 at once; later moves lap the board from the 11-seed pit.
  Board b{{{4, 4, 4, 4, 4, 2}, {1, 2, 4, 4, 4, 11}}};
  SetLiveBoard(b);
  LoadSceneWithSeeds();
  struct Move {
    int row, pit;
  };
  const Move moves[] = {{0, 5}, {1, 5}, {0, 0}, {1, 2}, {0, 3}, {1, 0}, {0, 1}, {1, 4}, {0, 4}, {1, 3}};
  int captured = 0;
  for (const Move& m : moves) {
    if (b[m.row][m.pit] == 0) continue;
    ASSERT_TRUE(RunToEnd(PlayMove(*pieces.oruManager, b, m.row, m.pit, m.row, captured)));
    SCOPED_TRACE(testing::Message() << "move " << m.row << "-" << m.pit);
    ExpectPitsHold(b);
    engine->RunFor(0.5, kFrame);  // the last seed lands
    for (int ring = 0; ring < 12; ++ring) ExpectSeedsApart(*Pit(ring));
    EXPECT_EQ(SeedsInHand(m.row), 0u);
    EXPECT_EQ(SeedsPutAway(), static_cast<std::size_t>(captured));
    EXPECT_EQ(AllSeedObjects(), 48u);
  }
  EXPECT_EQ(pieces.oruManager->pedrascomids, captured);
  EXPECT_GE(captured, 5);
  for (SceneObject* store : world.stores) ExpectStoreSeedsApart(*store);
}

TEST_F(PiecesSeeds, EveryCapturedSeedRestsInSightOnItsOwnSpotInItsPlayersStore) {
  LoadSceneWithSeeds();
  // Player 1's capture hand takes one pit; then player 0's sowing hand takes the whole board, one
  // pit at a time, so that its store goes through every count up to 44 and into a second layer.
  pieces.oruManager->PedrasNaMao(3, 6);
  ASSERT_TRUE(RunToEnd(pieces.oruManager->ComerPedras(3)));
  for (int ring = 0; ring < 12; ++ring) {
    if (ring == 6) continue;
    pieces.oruManager->PedrasNaMao(0, ring);
    ASSERT_TRUE(RunToEnd(pieces.oruManager->ComerPedras(0)));
    engine->RunFor(0.3, kFrame);
    SCOPED_TRACE(testing::Message() << "after ring " << ring);
    ExpectStoreSeedsApart(*world.stores[0]);
  }
  ASSERT_EQ(OruManager::SeedsIn(world.stores[0]).size(), 44u);
  ASSERT_EQ(OruManager::SeedsIn(world.stores[1]).size(), 4u);
  ExpectStoreSeedsApart(*world.stores[1]);
  for (SceneObject* store : world.stores) {
    const auto seeds = OruManager::SeedsIn(store);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      // At rest on its spot: on the floor or on the layer below.
      EXPECT_NEAR(seeds[i]->localPosition.x, pieces.oruManager->storeSpots[i].x, 1e-4f);
      EXPECT_NEAR(seeds[i]->localPosition.z, pieces.oruManager->storeSpots[i].z, 1e-4f);
      EXPECT_NEAR(seeds[i]->WorldPosition().y - store->WorldPosition().y,
                  pieces.oruManager->storeSpots[i].y * store->WorldScale().y, 1e-3f);
      EXPECT_TRUE(seeds[i]->GetComponent<engine::RigidBody>()->IsSleeping());
    }
  }
  EXPECT_EQ(pieces.oruManager->pedrascomids, 48);
}

TEST_F(PiecesSeeds, AllSeedsOfAPitGoToOneSpotInTheHand) {
  LoadSceneWithSeeds();
  pieces.oruManager->PedrasNaMao(0, 3);
  EXPECT_EQ(SeedsInPit(3), 0u);
  const auto carried = OruManager::SeedsIn(pieces.oruManager->HandHolder(0));
  ASSERT_EQ(carried.size(), 4u);
  for (SceneObject* seed : carried) {
    EXPECT_TRUE(seed->localPosition == (engine::Vec3{-0.048f, -0.08f, 0.029f}));
    EXPECT_TRUE(seed->GetComponent<engine::RigidBody>()->isKinematic);
  }
}

TEST_F(PiecesSeeds, EmptyPitsAndEmptyHandsMoveNothing) {
  Board b = FullBoard();
  b[0][2] = 0;
  b[1][2] = 8;
  SetLiveBoard(b);
  LoadSceneWithSeeds();
  pieces.oruManager->PedrasNaMao(0, 2);
  EXPECT_EQ(SeedsInHand(0), 0u);
  ASSERT_TRUE(RunToEnd(pieces.oruManager->PedraNoCampo(0, 4)));
  ASSERT_TRUE(RunToEnd(pieces.oruManager->ComerPedras(1)));
  ExpectPitsHold(b);
  EXPECT_EQ(SeedsPutAway(), 0u);
  EXPECT_EQ(AllSeedObjects(), 48u);
}

TEST_F(PiecesSeeds, OutOfRangePitsAndHandsAreIgnored) {
  LoadSceneWithSeeds();
  for (const auto& [mao, ring] :
       std::initializer_list<std::pair<int, int>>{{-1, 0}, {4, 0}, {0, -1}, {0, 12}}) {
    pieces.oruManager->PedrasNaMao(mao, ring);
    ASSERT_TRUE(RunToEnd(pieces.oruManager->PedraNoCampo(mao, ring)));
    ASSERT_TRUE(RunToEnd(pieces.oruManager->ComerPedras(mao)));
  }
  ExpectPitsHold(FullBoard());
}

// A move may come while the opening is still laying the seeds out, and before the pit holder has
// been looked up: it must find every seed and lose none.
class PiecesEarlyMove : public PiecesSeeds, public testing::WithParamInterface<double> {};

TEST_P(PiecesEarlyMove, TakesAndDropsSeedsBeforeTheOpeningHasFinished) {
  LoadScene();
  engine->RunFor(GetParam(), kFrame);
  ASSERT_EQ(pieces.oruManager->BuracosParent, nullptr);
  Board b = FullBoard();
  int captured = 0;
  ASSERT_TRUE(RunToEnd(PlayMove(*pieces.oruManager, b, 0, 2, 0, captured)));
  ExpectPitsHold(b);
  engine->RunFor(3, kFrame);  // the opening routines and the pit holder look-up run out
  EXPECT_NE(pieces.oruManager->BuracosParent, nullptr);
  EXPECT_TRUE(pieces.managerPiece->SeedsComplete());
  ExpectPitsHold(b);
  EXPECT_EQ(AllSeedObjects(), 48u);
}

// Before the first seed exists, while some pits have part of their seeds, and after the opening.
INSTANTIATE_TEST_SUITE_P(Times, PiecesEarlyMove, testing::Values(PiecesFixture::kFrame, 0.1, 0.64, 0.7, 1.2));

TEST_F(PiecesSeeds, PitHolderIsFoundTwoSecondsAfterTheStart) {
  LoadScene();
  engine->RunFor(1.9, kFrame);
  EXPECT_EQ(pieces.oruManager->BuracosParent, nullptr);
  engine->RunFor(0.2, kFrame);
  ASSERT_NE(pieces.oruManager->BuracosParent, nullptr);
  EXPECT_EQ(pieces.oruManager->BuracosParent, pieces.managerMao->BuracosParent);
  ASSERT_EQ(pieces.oruManager->BuracosParent->ChildCount(), 12u);
  const char* names[] = {"0-0", "0-1", "0-2", "0-3", "0-4", "0-5", "1-0", "1-1", "1-2", "1-3", "1-4", "1-5"};
  for (std::size_t ring = 0; ring < 12; ++ring)
    EXPECT_EQ(pieces.oruManager->BuracosParent->Child(ring)->name(), names[ring]);
}

TEST_F(PiecesSeeds, ResetSementesBringsEverySeedBackForAFreshBoard) {
  Board b{{{4, 4, 4, 4, 4, 2}, {1, 2, 4, 4, 4, 11}}};
  SetLiveBoard(b);
  LoadSceneWithSeeds();
  int captured = 0;
  ASSERT_TRUE(RunToEnd(PlayMove(*pieces.oruManager, b, 0, 5, 0, captured)));
  ASSERT_EQ(SeedsPutAway(), 5u);
  pieces.oruManager->PedrasNaMao(1, 11);  // a hand still carries seeds at the restart
  engine->SetTimeScale(0);

  SetLiveBoard(FullBoard());
  pieces.managerPiece->ResetSementes();
  EXPECT_EQ(engine->timeScale(), 1);
  engine->RunFor(1.5, kFrame);
  ExpectPitsHold(FullBoard());
  EXPECT_EQ(SeedsPutAway(), 0u);
  EXPECT_EQ(SeedsInHand(1), 0u);
  EXPECT_EQ(AllSeedObjects(), 48u);
  for (int ring = 0; ring < 12; ++ring)
    for (SceneObject* seed : OruManager::SeedsIn(Pit(ring))) {
      EXPECT_TRUE(seed->activeSelf());
      EXPECT_FALSE(seed->GetComponent<engine::RigidBody>()->isKinematic);
    }
  EXPECT_TRUE(engine->log().Contains("Num Player: 1"));
}

}  // namespace
}  // namespace tabuleiro::tests
