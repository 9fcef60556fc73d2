/*
 * Runs two small components in throwaway scenes: one places a button by fractions of the screen,
 * the other lets only one of several sibling panels stay visible. Each test hands Load() a
 * function that builds its scene, keeps pointers to the objects it needs, and inspects them once
 * Load() has loaded the scene and run one frame. Those pointers belong to the engine and die with
 * it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ingame/FixedPositionButtonNext.h"
#include "ingame/OnEnableDesableOthers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro::tests {
namespace {

class SmallBehaviours : public testing::Test {
 protected:
  // The screen size is set before the scene is loaded, so that components see the final size from
  // their first frame. The build function may capture the caller's locals by reference, because it
  // runs before Load() returns.
  void Load(int width, int height, std::function<void(engine::SceneObject&)> build) {
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs});
    engine->screen().width = width;
    engine->screen().height = height;
    engine->scenes().Register("Behaviours",
                              [build](engine::Engine&, engine::SceneObject& root) { build(root); });
    engine->LoadScene("Behaviours");
    engine->Step(1.0 / 60);
  }

  // Declared before the engine, which holds a pointer to it, so that it is destroyed after the
  // engine.
  preferences::MemoryPreferences prefs;
  std::unique_ptr<engine::Engine> engine;
};

struct ButtonCase {
  int screenWidth, screenHeight;
  float parentX, parentY;
};

class FixedPosition : public SmallBehaviours, public testing::WithParamInterface<ButtonCase> {};

TEST_P(FixedPosition, CentresTheButtonAtFiftiethsOfTheScreen) {
  const ButtonCase& c = GetParam();
  FixedPositionButtonNext* fixed = nullptr;
  engine::Button* button = nullptr;
  Load(c.screenWidth, c.screenHeight, [&](engine::SceneObject& root) {
    auto& canvas = root.AddChild("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& panel = canvas.AddChild("Panel");
    panel.AddComponent<engine::Image>().rect = {c.parentX, c.parentY, 800, 600};
    auto& next = panel.AddChild("Next");
    button = &next.AddComponent<engine::Button>();
    button->rect = {10, 10, 200, 80};
    fixed = &next.AddComponent<FixedPositionButtonNext>();
    // 25 fiftieths are half the width and 5 fiftieths a tenth of the height, counted from the
    // bottom. On a 1920 x 1080 canvas that puts the centre at x = 960 and y = 1080 - 108 = 972.
    fixed->leftright = 25;
    fixed->updown = 5;
  });
  // In real screen pixels, unlike the canvas units below: a 1280 x 720 screen gives 640 and 72.
  EXPECT_FLOAT_EQ(fixed->width, c.screenWidth / 2.0f);
  EXPECT_FLOAT_EQ(fixed->height, c.screenHeight / 10.0f);
  // Middle of the width, a tenth of the height up from the bottom, on the 1920 x 1080 canvas.
  const engine::Rect placed = button->CanvasRect();
  EXPECT_NEAR(placed.x + placed.width / 2, 960, 1e-3);
  EXPECT_NEAR(placed.y + placed.height / 2, 972, 1e-3);
}

// The second row shrinks the screen and moves the parent by 300 and 200, yet expects the same
// canvas position, so neither may shift the button.
INSTANTIATE_TEST_SUITE_P(Screens, FixedPosition,
                         testing::Values(ButtonCase{1920, 1080, 0, 0}, ButtonCase{1280, 720, 300, 200}),
                         [](const testing::TestParamInfo<ButtonCase>& param) {
                           return std::to_string(param.param.screenWidth) + "x" +
                                  std::to_string(param.param.screenHeight);
                         });

TEST_F(SmallBehaviours, ShowingOneExclusiveChildHidesTheOneShownBefore) {
  engine::SceneObject* father = nullptr;
  Load(1920, 1080, [&](engine::SceneObject& root) {
    father = &root.AddChild("Panels");
    for (const char* name : {"Rules", "Scores", "Settings"}) {
      auto& child = father->AddChild(name);
      child.AddComponent<OnEnableDesableOthers>().father = father;
      // Starts hidden, so that each later SetActive(true) is a real change that the component can
      // react to.
      child.SetActive(false);
    }
  });
  father->Child(0)->SetActive(true);
  EXPECT_TRUE(father->Child(0)->activeSelf());
  father->Child(2)->SetActive(true);
  EXPECT_FALSE(father->Child(0)->activeSelf());
  EXPECT_FALSE(father->Child(1)->activeSelf());
  EXPECT_TRUE(father->Child(2)->activeSelf());
  // The index is the child's position under father, counted from 0, so "Settings" has 2.
  EXPECT_EQ(father->Child(2)->GetComponent<OnEnableDesableOthers>()->index, 2);
  EXPECT_TRUE(engine->log().Contains("Enable. Name: Settings - Index: 2"));
}

}  // namespace
}  // namespace tabuleiro::tests
