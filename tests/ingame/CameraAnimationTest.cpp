/*
 * Drives the opening zoom of the game scene frame by frame: the camera starts wide, waits, closes
 * in on its end size and then the hands appear. The tests read the camera's orthographic size and
 * the active state of the hands after each step, so the appearance of the hands serves as the sign
 * that the zoom is over. Screen size, wait and speed are set after the scene loads and before the
 * first step, which puts them to use.
 */
#include <gtest/gtest.h>

#include "ingame/CameraAnimation.h"
#include "platform/engine/Camera.h"
#include "tests/core/PiecesFixture.h"

namespace tabuleiro::tests {
namespace {

class CameraZoom : public PiecesFixture {
 protected:
  float Size() const { return world.cameraComponent->orthographicSize; }
  bool HandsShown() const { return world.Maos[0]->activeSelf(); }
};

struct ScreenCase {
  int width, height;
  float start, end;
};

class CameraZoomScreens : public CameraZoom, public testing::WithParamInterface<ScreenCase> {};

TEST_P(CameraZoomScreens, StartsWideAndSettlesOnTheBoard) {
  const ScreenCase& c = GetParam();
  LoadScene();
  engine->screen().width = c.width;
  engine->screen().height = c.height;
  engine->Step(kFrame);
  EXPECT_NEAR(Size(), c.start, 1e-4f);
  EXPECT_NEAR(world.cameraAnimation->sizeEnd, c.end, 1e-4f);
  ASSERT_TRUE(engine->RunUntil([this] { return HandsShown(); }, 10, kFrame));
  EXPECT_LE(Size() - c.end, 0.01f);
  EXPECT_GT(Size(), c.end - 1e-4f);
}

// Size times aspect ratio is the same on each screen: 5.1075 x 1920/1080 and 6.81 x 1024/768 both
// give 9.08 at the start, and the end sizes give about 2.222. The visible width is what is kept,
// so a narrow screen needs a larger size.
INSTANTIATE_TEST_SUITE_P(Screens, CameraZoomScreens,
                         testing::Values(ScreenCase{1920, 1080, 5.1075f, 1.25f},
                                         ScreenCase{1024, 768, 6.81f, 1.666667f},
                                         ScreenCase{1080, 1920, 16.142222f, 3.950617f}),
                         [](const testing::TestParamInfo<ScreenCase>& param) {
                           return std::to_string(param.param.width) + "x" +
                                  std::to_string(param.param.height);
                         });

TEST_F(CameraZoom, WaitsThenCoversTheSpeedsFractionOfTheRestEachSecondThenBringsTheHands) {
  LoadScene();
  world.cameraAnimation->timeWaitBegan = 0.5f;
  world.cameraAnimation->speedAnimationCamera = 3;
  engine->Step(kFrame);
  const float start = Size();
  // One frame has already been stepped, so this stops one frame short of the half second.
  engine->RunFor(0.5 - 2 * kFrame, kFrame);
  EXPECT_EQ(Size(), start);  // still waiting

  ASSERT_TRUE(engine->RunUntil([&] { return Size() < start; }, 1, kFrame));
  float previous = Size();
  // Each frame removes 3 x dt of what is left.
  engine->Step(kFrame);
  EXPECT_NEAR(previous - Size(), (previous - 1.25f) * 3 * kFrame, 1e-4);

  // The hands come in only once the zoom is within 0.01 of its end.
  while (!HandsShown()) {
    // Bounds the loop, which would otherwise never end if the hands did not come.
    ASSERT_LT(engine->time().time, 10);
    // Taken before the step, since the size that lets the hands in is the one the frame starts
    // from.
    const bool zoomed = Size() - 1.25f <= 0.01f;
    engine->Step(kFrame);
    if (HandsShown()) {
      EXPECT_TRUE(zoomed);
    }
  }
  EXPECT_TRUE(world.Maos[1]->activeSelf());
  EXPECT_FALSE(world.Maos[2]->activeSelf());
}

TEST_F(CameraZoom, PausedGameHoldsTheZoom) {
  LoadScene();
  engine->RunFor(1, kFrame);
  engine->SetTimeScale(0);
  const float held = Size();
  engine->RunFor(2, kFrame);
  EXPECT_EQ(Size(), held);
  EXPECT_FALSE(HandsShown());
  engine->SetTimeScale(1);
  EXPECT_TRUE(engine->RunUntil([this] { return HandsShown(); }, 10, kFrame));
}

TEST_F(CameraZoom, CameraAlreadyAtTheTargetGoesStraightToTheHands) {
  LoadScene();
  engine->Step(kFrame);
  // The routine started by the scene must go first, or two routines would be changing the same
  // size.
  world.cameraAnimation->StopRoutine("AnimationCam");
  const float size = Size();
  // The target lies above the current size, so nothing is left to zoom in; the size must stay put
  // instead of growing towards it.
  world.cameraAnimation->StartRoutine(world.cameraAnimation->AnimationCam(size + 1, 2.5f));
  engine->RunFor(world.cameraAnimation->timeWaitBegan + 0.1, kFrame);
  EXPECT_TRUE(HandsShown());
  EXPECT_EQ(Size(), size);
}

}  // namespace
}  // namespace tabuleiro::tests
