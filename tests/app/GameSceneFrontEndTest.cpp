#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/desktop/DesktopFrontEnd.h"
#include "app/desktop/OffscreenTarget.h"
#include "app/scene/GameScene.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/SecaSowing.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RigidBody.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/app/OffscreenGameScene.h"

namespace tabuleiro::app::desktop {
namespace {

constexpr double kFrame = 1.0 / 60;

// The game scene in the desktop front end, offscreen: a Seca match between two people at one
// device, so that nothing moves but what the test plays.
class GameSceneFrontEndTest : public tests::OffscreenGameScene {
 protected:
  GameSceneFrontEndTest() : OffscreenGameScene(1, 7) {}
  int SeedsIn(const std::string& pit) const {
    int seeds = 0;
    for (const auto& child : engine_.Find(pit)->children())
      seeds += child->activeSelf() && child->GetComponent<engine::RigidBody>() != nullptr ? 1 : 0;
    return seeds;
  }
};

TEST_F(GameSceneFrontEndTest, AClickOnPit03PlaysTheMoveAsTheRulesSay) {
  // Wait for the opening (the camera's zoom, the seeds laid out, the hands coming in).
  ASSERT_TRUE(RunUntil([] { return Master::pdJogar && Master::vez == 0; }, 30));
  Run(3);
  ASSERT_TRUE(frontEnd_->WindowPointOf("0-3").has_value());
  SecaGrid expected;
  std::memcpy(expected, Master::numOru, sizeof expected);
  for (int ring = 0; ring < 12; ++ring) ASSERT_EQ(expected[ring / 6][ring % 6], 4) << ring;
  SecaCaptures captures;
  SecaSowing::SiMoverPedras(expected, 3, 0, 0, captures);
  ASSERT_EQ(expected[0][3], 0);

  frontEnd_->ClickAt(*frontEnd_->WindowPointOf("0-3"));
  ASSERT_TRUE(RunUntil([] { return Master::vez == 1 && Master::pdJogar; }, 30));
  for (int row = 0; row < 2; ++row)
    for (int pit = 0; pit < 6; ++pit)
      EXPECT_EQ(Master::numOru[row][pit], expected[row][pit]) << row << "-" << pit;
  // The seeds on the board follow the counts once they have settled.
  Run(2);
  for (int row = 0; row < 2; ++row) {
    for (int pit = 0; pit < 6; ++pit) {
      std::string name = std::to_string(row) + "-" + std::to_string(pit);
      EXPECT_EQ(SeedsIn(name), expected[row][pit]) << name;
    }
  }
}

TEST_F(GameSceneFrontEndTest, APitOfTheOtherRowAndAClickOffTheBoardPlayNothing) {
  ASSERT_TRUE(RunUntil([] { return Master::pdJogar && Master::vez == 0; }, 30));
  Run(3);
  SecaGrid before;
  std::memcpy(before, Master::numOru, sizeof before);
  frontEnd_->ClickAt(*frontEnd_->WindowPointOf("1-3"));  // player 1's pit on player 0's turn
  frontEnd_->ClickAt({640, 30});                         // the top scoreboard
  Run(3);
  EXPECT_EQ(Master::vez, 0);
  EXPECT_EQ(std::memcmp(before, Master::numOru, sizeof before), 0);
}

std::vector<Uint32> RenderGame(double seconds) {
  preferences::MemoryPreferences preferences;
  preferences.SetInt(keys::kTipoJogo, 1);
  preferences.SetInt(keys::kNumPlayer, 1);
  engine::Engine engine({.preferences = &preferences}, 11);
  scene::RegisterGameScene(engine.scenes());
  engine.LoadScene(scene::kGameSceneName);
  OffscreenTarget target(960, 540);
  DesktopFrontEnd frontEnd(engine, target.renderer(), target.window(),
                           {.synchronousBoard = true, .sound = false});
  for (double t = 0; t < seconds; t += kFrame) frontEnd.Frame(kFrame);
  frontEnd.Render();
  std::vector<Uint32> pixels(960 * 540);
  SDL_RenderReadPixels(target.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 960 * 4);
  return pixels;
}

TEST(GameSceneRenderingTest, TheSameMatchDrawsTheSamePixels) {
  std::vector<Uint32> first = RenderGame(6);
  std::vector<Uint32> second = RenderGame(6);
  EXPECT_TRUE(first == second);
  // Mid-opening and settled pictures differ: the drawing follows the scene.
  EXPECT_FALSE(RenderGame(1) == first);
}

}  // namespace
}  // namespace tabuleiro::app::desktop
