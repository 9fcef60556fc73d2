#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/desktop/WorldProjection.h"
#include "app/desktop/WorldView.h"
#include "app/scene/HintMarker.h"
#include "core/Master.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "tests/app/OffscreenGameScene.h"

namespace tabuleiro::app::desktop {
namespace {

constexpr int kWidth = tests::OffscreenGameScene::kWidth;

struct Picture {
  std::vector<Uint32> pixels;
  SDL_Color At(float x, float y) const {
    Uint32 p = pixels[static_cast<std::size_t>(std::lround(y)) * kWidth + std::lround(x)];
    return {static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), 255};
  }
};

// Gold where there was none before: much brighter in red and green, and a warm yellow.
bool TurnedGold(SDL_Color before, SDL_Color after) {
  return after.r + after.g - before.r - before.g > 70 && after.r > 200 && after.g > 140 &&
         after.b + 40 < after.g;
}

// The game scene against the computer in the desktop front end, offscreen, with the player to move.
class HintMarkerDrawingTest : public tests::OffscreenGameScene {
 protected:
  HintMarkerDrawingTest() : OffscreenGameScene(0, 5) {}
  void SetUp() override {
    OffscreenGameScene::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([] { return Master::pdJogar && Master::vez == 0; }, 30));
    Run(3);  // the hands settle at rest
  }
  Picture Render() {
    frontEnd_->Render();
    Picture picture{std::vector<Uint32>(kWidth * kHeight)};
    SDL_RenderReadPixels(target_.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(),
                         kWidth * 4);
    return picture;
  }
  WorldView World() const {
    return WorldView::Read(
        engine_, WorldProjection::Of(engine_.FindComponent<engine::Camera>(), frontEnd_->viewport()));
  }
  const WorldView::Pit& PitOf(const WorldView& world, int row, int index) const {
    for (const WorldView::Pit& pit : world.pits)
      if (pit.row == row && pit.index == index) return pit;
    ADD_FAILURE() << "no pit " << row << "-" << index;
    return world.pits.front();
  }
  // Asks for a hint and waits for the marker; the pit it points at.
  int AskForHint() {
    engine::SceneObject* control = engine_.Find("ButtonHint");
    EXPECT_NE(control, nullptr);
    if (control == nullptr) return -1;
    engine_.QueueClick(*control->GetComponent<engine::Button>());
    EXPECT_TRUE(RunUntil([this] { return engine_.FindComponent<scene::HintMarker>() != nullptr; }, 10));
    Run(0.5);
    return AiSecaMedio::idCampo;
  }
  // How many of 48 points on a circle just outside the pit's rim turned gold.
  static int GoldenRingPoints(const Picture& before, const Picture& after, const WorldView::Pit& pit) {
    int gold = 0;
    for (int i = 0; i < 48; ++i) {
      float angle = 2 * std::numbers::pi_v<float> * i / 48;
      float x = pit.center.x + std::cos(angle) * pit.radius * 1.16f;
      float y = pit.center.y + std::sin(angle) * pit.radius * 1.16f;
      gold += TurnedGold(before.At(x, y), after.At(x, y)) ? 1 : 0;
    }
    return gold;
  }
  // A point of the arrow above the pit, wherever it is in its bobbing.
  static SDL_FPoint ArrowPoint(const WorldView::Pit& pit) {
    return {pit.center.x, pit.center.y - pit.radius * 2.03f};
  }
};

TEST_F(HintMarkerDrawingTest, TheHintIsDrawnRoundThePitItPointsAtAndNowhereElse) {
  Picture before = Render();
  int pit = AskForHint();
  ASSERT_GE(pit, 0);
  ASSERT_LE(pit, 5);
  WorldView world = World();
  ASSERT_EQ(world.hints.size(), 1u);
  const WorldView::Pit& hinted = PitOf(world, 0, pit);
  EXPECT_NEAR(world.hints[0].center.x, hinted.center.x, 1);
  EXPECT_NEAR(world.hints[0].center.y, hinted.center.y, 1);

  Picture after = Render();
  EXPECT_GE(GoldenRingPoints(before, after, hinted), 40);
  SDL_FPoint arrow = ArrowPoint(hinted);
  EXPECT_TRUE(TurnedGold(before.At(arrow.x, arrow.y), after.At(arrow.x, arrow.y)));
  // The other pits of both rows look as they did.
  for (const WorldView::Pit& other : world.pits) {
    if (&other == &hinted) continue;
    SCOPED_TRACE(std::to_string(other.row) + "-" + std::to_string(other.index));
    EXPECT_EQ(GoldenRingPoints(before, after, other), 0);
    SDL_FPoint point = ArrowPoint(other);
    if (other.row == 0) {
      EXPECT_FALSE(TurnedGold(before.At(point.x, point.y), after.At(point.x, point.y)));
    }
  }
}

TEST_F(HintMarkerDrawingTest, TheArrowBobsOnTheRealClockAndTheSameFrameDrawsTheSamePixels) {
  int pit = AskForHint();
  ASSERT_GE(pit, 0);
  const WorldView::Pit hinted = PitOf(World(), 0, pit);
  auto column = [&](const Picture& picture) {
    std::vector<Uint32> pixels;
    for (float y = hinted.center.y - hinted.radius * 3; y < hinted.center.y; ++y) {
      SDL_Color c = picture.At(hinted.center.x, y);
      pixels.push_back(static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b);
    }
    return pixels;
  };
  std::vector<Uint32> first = column(Render());
  EXPECT_EQ(column(Render()), first);  // no clock moved, nothing moved
  Run(0.45);                           // a fraction of a bob
  EXPECT_NE(column(Render()), first);
}

TEST_F(HintMarkerDrawingTest, TheMarkerGoesAsTheHandTakesTheSeedsAndIsNotDrawnAfterwards) {
  Picture before = Render();
  int pit = AskForHint();
  ASSERT_GE(pit, 0);
  frontEnd_->ClickAt(*frontEnd_->WindowPointOf("0-" + std::to_string(pit)));
  // Frame by frame: the marker is gone for the front end no later than the seeds leave the pit.
  bool seedsTaken = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (engine_.FindComponent<scene::HintMarker>() != nullptr) {
          EXPECT_EQ(World().hints.size(), 1u);
          return false;
        }
        EXPECT_TRUE(World().hints.empty());
        seedsTaken = Master::vez == 0 && !Master::pdJogar;
        return true;
      },
      5));
  EXPECT_TRUE(seedsTaken) << "the marker should go during the player's move";

  // Once the computer has answered and the hands are back at rest, the pit looks as it did.
  ASSERT_TRUE(RunUntil([] { return Master::vez == 1; }, 20));
  ASSERT_TRUE(RunUntil([] { return Master::vez == 0 && Master::pdJogar; }, 30));
  Run(2);
  frontEnd_->HandleEvent(DesktopFrontEnd::MouseEvent(SDL_MOUSEMOTION, {5, 5}));  // no hover glow
  Picture after = Render();
  const WorldView::Pit played = PitOf(World(), 0, pit);
  EXPECT_EQ(GoldenRingPoints(before, after, played), 0);
  SDL_FPoint arrow = ArrowPoint(played);
  EXPECT_FALSE(TurnedGold(before.At(arrow.x, arrow.y), after.At(arrow.x, arrow.y)));
}

}  // namespace
}  // namespace tabuleiro::app::desktop
