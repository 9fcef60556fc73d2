/*
 * Drives the desktop front end over a small board scene drawn offscreen, and checks where clicks
 * and keys land, how the layout fits the window and what is drawn. The fixture loads the scene
 * once; Open can then swap the target and front end for another window size while the engine and
 * the tap counts carry on. PointOf turns an object's name into a window position, and Click and
 * Key follow their input with one frame, after which the tests read the counters in scene_. The
 * rendering test builds its own scene and engine for each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/desktop/DesktopFrontEnd.h"
#include "app/desktop/Letterbox.h"
#include "app/desktop/OffscreenTarget.h"
#include "platform/engine/Engine.h"
#include "tests/app/SmallScene.h"

namespace tabuleiro::app::desktop {
namespace {

constexpr double kFrame = 1.0 / 60;

// The small scene drawn offscreen and driven through the front end's own input path.
class DesktopFrontEndTest : public ::testing::Test {
 protected:
  // The old front end goes before the old target, because it was given that target's renderer and
  // window. If the target cannot be made, the assertion leaves this method with frontEnd_ null.
  void Open(int width, int height) {
    frontEnd_.reset();
    target_ = std::make_unique<OffscreenTarget>(width, height);
    ASSERT_TRUE(target_->ok()) << target_->error();
    frontEnd_ = std::make_unique<DesktopFrontEnd>(
        engine_, target_->renderer(), target_->window(),
        DesktopFrontEnd::Settings{.synchronousBoard = true, .sound = false});
    frontEnd_->Frame(kFrame);
  }
  void SetUp() override {
    scene_.Register(engine_);
    engine_.LoadScene(tests::SmallScene::kName);
    Open(1280, 720);
  }
  void TearDown() override {
    frontEnd_.reset();
    target_.reset();
  }

  SDL_FPoint PointOf(std::string_view name) {
    std::optional<SDL_FPoint> point = frontEnd_->WindowPointOf(name);
    EXPECT_TRUE(point.has_value()) << name;
    // A missing object fails the test but lets it run on, with a point outside the window.
    return point.value_or(SDL_FPoint{-1, -1});
  }
  void Click(SDL_FPoint at) {
    frontEnd_->ClickAt(at);
    frontEnd_->Frame(kFrame);
  }
  void Key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    frontEnd_->HandleEvent(event);
    frontEnd_->Frame(kFrame);
  }
  std::size_t SeedsIn(std::string_view pit) { return engine_.Find(pit)->ChildCount(); }
  int TotalTaps() const {
    int total = 0;
    for (int taps : scene_.taps) total += taps;
    return total;
  }

  tests::SmallScene scene_;  // outlives the engine, whose components point into it
  engine::Engine engine_;
  std::unique_ptr<OffscreenTarget> target_;
  std::unique_ptr<DesktopFrontEnd> frontEnd_;
};

TEST_F(DesktopFrontEndTest, ClickOnAPitTapsThatPit) {
  Click(PointOf("0-3"));
  EXPECT_EQ(scene_.taps[3], 1);
  EXPECT_EQ(TotalTaps(), 1);
  EXPECT_EQ(SeedsIn("0-3"), 0u);
  EXPECT_EQ(SeedsIn("0-4"), 8u);
}

TEST_F(DesktopFrontEndTest, EveryPitIsHitAtItsOwnPixelAndOnlyThere) {
  const char* pits[] = {"0-0", "0-5", "1-0", "1-5", "1-2"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(pits[i]);
    int before = TotalTaps();
    Click(PointOf(pits[i]));
    // The taps are counted by ring index, six pits to a row: "1-2" is 1 * 6 + 2 = 8 and "1-5" is
    // 11. No pit is listed twice, so each count must be exactly 1.
    int ring = (pits[i][0] - '0') * 6 + (pits[i][2] - '0');
    EXPECT_EQ(scene_.taps[ring], 1);
    EXPECT_EQ(TotalTaps(), before + 1);
  }
  // Between the two rows, and off the board, nothing is tapped.
  SDL_FPoint near = PointOf("0-2"), far = PointOf("1-3");
  int before = TotalTaps();
  Click({(near.x + far.x) / 2, (near.y + far.y) / 2});
  // The left edge of the 1280 x 720 window, at half its height.
  Click({5, 360});
  EXPECT_EQ(TotalTaps(), before);
}

TEST_F(DesktopFrontEndTest, ATapNeedsPressAndReleaseOnTheSamePit) {
  SDL_FPoint from = PointOf("0-1"), to = PointOf("0-2");
  // The press is on one pit and the release on its neighbour, and the total shows that neither of
  // them takes the tap.
  frontEnd_->HandleEvent(DesktopFrontEnd::MouseEvent(SDL_MOUSEBUTTONDOWN, from));
  frontEnd_->HandleEvent(DesktopFrontEnd::MouseEvent(SDL_MOUSEMOTION, to));
  frontEnd_->HandleEvent(DesktopFrontEnd::MouseEvent(SDL_MOUSEBUTTONUP, to));
  frontEnd_->Frame(kFrame);
  EXPECT_EQ(TotalTaps(), 0);
}

TEST_F(DesktopFrontEndTest, ButtonsClickAndAShownPanelCatchesTapsMeantForTheBoard) {
  Click(PointOf("Pause"));
  EXPECT_EQ(scene_.pauseClicks, 1);
  ASSERT_TRUE(engine_.Find("Pause Menu")->activeSelf());
  Click(PointOf("0-3"));  // under the dimmer
  EXPECT_EQ(TotalTaps(), 0);
  Click(PointOf("ButtonResume"));
  EXPECT_EQ(scene_.resumeClicks, 1);
  EXPECT_FALSE(engine_.Find("Pause Menu")->activeSelf());
  Click(PointOf("0-3"));
  EXPECT_EQ(scene_.taps[3], 1);
}

TEST_F(DesktopFrontEndTest, EscapePausesAndResumes) {
  Key(SDLK_ESCAPE);
  EXPECT_EQ(scene_.pauseClicks, 1);
  EXPECT_TRUE(engine_.Find("Pause Menu")->activeSelf());
  // The same key now has to reach resume: the pause count stays at 1 while the resume count rises.
  Key(SDLK_ESCAPE);
  EXPECT_EQ(scene_.resumeClicks, 1);
  EXPECT_EQ(scene_.pauseClicks, 1);
  EXPECT_FALSE(engine_.Find("Pause Menu")->activeSelf());
}

TEST_F(DesktopFrontEndTest, TheLayoutFitsAnyWindowWithoutStretching) {
  struct Case {
    int width, height;
  };
  // Two windows are exactly 16:9, two are narrower and 2000 x 600 is wider. There the height
  // decides the scale, min(1.042, 0.556) = 0.556, and the layout is about 1067 pixels wide.
  for (Case c : {Case{1280, 720}, Case{900, 900}, Case{2000, 600}, Case{480, 270}, Case{600, 1000}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Open(c.width, c.height);
    const Letterbox& box = frontEnd_->viewport();
    EXPECT_NEAR(box.scale(), std::min(c.width / 1920.0f, c.height / 1080.0f), 1e-3f);
    EXPECT_EQ(engine_.screen().width, static_cast<int>(box.width()));
    EXPECT_EQ(engine_.screen().height, static_cast<int>(box.height()));
    // The cross-multiplied form of width / height > 1920 / 1080, exact in integers: 1280 x 720
    // gives 1382400 on both sides and so takes the other branch.
    if (c.width * 1080 > c.height * 1920) {
      // Wider than 16:9: the 1920 x 1080 layout, bars left and right.
      EXPECT_NEAR(box.width() / box.height(), 16.0f / 9, 0.01f);
      EXPECT_EQ(box.height(), c.height);
      EXPECT_NEAR(box.canvasHeight(), 1080, 0.5f);
    } else {
      // 16:9 or narrower: the whole window, on a canvas 1920 wide and as tall as the window's shape.
      EXPECT_EQ(box.width(), c.width);
      EXPECT_EQ(box.height(), c.height);
      EXPECT_NEAR(box.canvasHeight(), 1920.0f * c.height / c.width, 0.5f);
    }
    // The pit sits at the same place across the canvas whatever the window: world x 0.224 seen
    // 4.444 units wide.
    SDL_FPoint pit = PointOf("1-2");
    // Unlike the test above, this one takes in exact 16:9, since both shapes have a canvas 1080
    // high with its middle at 540. The pit is then expected near (1056.8, 401.7); y is subtracted
    // because canvas y grows downwards.
    if (c.width * 1080 >= c.height * 1920) {
      EXPECT_NEAR(box.ToCanvasX(pit.x), 960 + 0.224f / 4.444f * 1920, 1.5f);
      EXPECT_NEAR(box.ToCanvasY(pit.y), 540 - 0.32f / 4.444f * 1920, 1.5f);
    }
    // Index 8 is pit "1-2". The scene outlives each Open, so the count is compared with its value
    // before the click rather than with 1.
    int before = scene_.taps[8];
    Click(pit);
    EXPECT_EQ(scene_.taps[8], before + 1);
  }
}

std::vector<Uint32> Pixels(SDL_Renderer* renderer) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  std::vector<Uint32> pixels(static_cast<std::size_t>(width) * height);
  // The null rectangle reads the whole target, and each row takes width * 4 bytes, four to an
  // ARGB8888 pixel, which matches the tightly packed vector.
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
  return pixels;
}

// Everything is built afresh and stepped by a fixed kFrame, so no state or real time passes from
// one run to the next. 30 frames make half a second of scene time.
std::vector<Uint32> RenderSmallScene(int frames) {
  tests::SmallScene scene;
  engine::Engine engine;
  scene.Register(engine);
  engine.LoadScene(tests::SmallScene::kName);
  OffscreenTarget target(640, 360);
  DesktopFrontEnd frontEnd(engine, target.renderer(), target.window(),
                           {.synchronousBoard = true, .sound = false});
  for (int i = 0; i < frames; ++i) frontEnd.Frame(kFrame);
  frontEnd.Render();
  return Pixels(target.renderer());
}

TEST(DesktopRenderingTest, TheSoftwareRendererDrawsTheSamePixelsEveryTime) {
  std::vector<Uint32> first = RenderSmallScene(30);
  std::vector<Uint32> second = RenderSmallScene(30);
  ASSERT_EQ(first.size(), 640u * 360u);
  EXPECT_TRUE(first == second);
  // The middle of the board is warm wood, not the table or an empty picture.
  Uint32 middle = first[180 * 640 + 320];
  // The pixel is row 180, column 320, the centre of the 640 x 360 picture. ARGB8888 keeps red in
  // bits 16 to 23, green in 8 to 15 and blue in the lowest eight.
  int r = (middle >> 16) & 0xff, g = (middle >> 8) & 0xff, b = middle & 0xff;
  EXPECT_GT(r, g);
  EXPECT_GT(g, b);
  EXPECT_GT(r, 120);
}

}  // namespace
}  // namespace tabuleiro::app::desktop
