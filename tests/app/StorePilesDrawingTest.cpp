/*
 * Plays up to thirty moves of a match and, after each one, compares two independent readings of
 * the stores: the seeds whose drawn centres fall inside a store, and the number on that player's
 * label. The drawn side comes from a WorldView read afresh once the move has settled, the label
 * side from the scene's Text widgets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/desktop/WorldProjection.h"
#include "app/desktop/WorldView.h"
#include "core/Master.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "tests/app/OffscreenGameScene.h"

namespace tabuleiro::app::desktop {
namespace {

// Two people on one device in the desktop front end: the captured seeds drawn in each store are
// as many as its player's label says.
class StorePilesDrawingTest : public tests::OffscreenGameScene {
 protected:
  StorePilesDrawingTest() : OffscreenGameScene(1, 7) {}

  WorldView World() const {
    return WorldView::Read(
        engine_, WorldProjection::Of(engine_.FindComponent<engine::Camera>(), frontEnd_->viewport()));
  }

  // Seeds drawn inside a store's hollow.
  static int SeedsDrawnIn(const WorldView& world, const WorldView::Store& store) {
    // Turns each offset back by the board's angle, so that the store can be tested as an upright
    // rectangle. At 90 degrees c = 0 and s = -1, and an offset of (0, 3) becomes (3, 0), which is
    // checked against halfWidth. Seeds exactly on the edge count.
    const float c = std::cos(-world.board.angle), s = std::sin(-world.board.angle);
    int count = 0;
    for (const WorldView::Seed& seed : world.seeds) {
      const float x = seed.center.x - store.center.x, y = seed.center.y - store.center.y;
      count += std::fabs(x * c - y * s) <= store.halfWidth && std::fabs(x * s + y * c) <= store.halfLength;
    }
    return count;
  }

  std::string StoreLabel(int player) const {
    const engine::SceneObject* placar = engine_.Find(player == 0 ? "PlacarBottom" : "PlacarTop");
    return placar->FindDescendant("Placar")->FindDescendant("Count")->GetComponent<engine::Text>()->text;
  }
};

TEST_F(StorePilesDrawingTest, EachStoreShowsAsManySeedsAsItsLabelThroughAMatch) {
  ASSERT_TRUE(RunUntil([] { return Master::pdJogar; }, 10));
  Run(4);
  int captures = 0;
  for (int move = 0; move < 30 && !Master::fim; ++move) {
    // Varies the choice without randomness: move 1 by player 1 gives (5 + 2) % 6 = 1. The loop
    // below then skips empty pits, wrapping after 5.
    int pit = (move * 5 + Master::vez * 2) % 6;
    while (Master::numOru[Master::vez][pit] == 0) pit = (pit + 1) % 6;
    // Kept from before the tap, because pdJogar alone could still be true from the turn being
    // played. The end of the match is accepted too, as no further turn need open then.
    const int moves = Master::iteracoes;
    engine_.QueueTap(*engine_.Find(std::to_string(Master::vez) + "-" + std::to_string(pit)));
    ASSERT_TRUE(RunUntil([&] { return (Master::iteracoes > moves && Master::pdJogar) || Master::fim; }, 30));
    Run(0.6);  // the captured seeds settle in their store
    const WorldView world = World();
    ASSERT_EQ(world.stores.size(), 2u);
    for (const WorldView::Store& store : world.stores) {
      SCOPED_TRACE(testing::Message() << "move " << move << ", store " << store.player);
      EXPECT_EQ(std::to_string(SeedsDrawnIn(world, store)), StoreLabel(store.player));
      captures += SeedsDrawnIn(world, store) > 0;
    }
  }
  // Counts sightings of a filled store, not captures; it keeps the test from passing on stores
  // that stayed empty throughout.
  EXPECT_GT(captures, 0);
}

}  // namespace
}  // namespace tabuleiro::app::desktop
