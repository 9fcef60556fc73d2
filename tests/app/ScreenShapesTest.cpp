#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/desktop/FontLibrary.h"
#include "app/desktop/WidgetList.h"
#include "app/desktop/WorldProjection.h"
#include "app/desktop/WorldView.h"
#include "core/Master.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "tests/app/OffscreenGameScene.h"

namespace tabuleiro::app::desktop {
namespace {

struct Shape {
  int width, height;
};

// A match against the computer drawn offscreen in windows of every shape, from a small 4:3 one to
// a portrait monitor and 4K.
class ScreenShapesTest : public tests::OffscreenGameScene, public testing::WithParamInterface<Shape> {
 protected:
  ScreenShapesTest() : OffscreenGameScene(0, 4, 1, GetParam().width, GetParam().height) {}

  WorldView World() const {
    return WorldView::Read(
        engine_, WorldProjection::Of(engine_.FindComponent<engine::Camera>(), frontEnd_->viewport()));
  }

  static bool Inside(const SDL_FRect& r, float width, float height) {
    return r.x >= -1 && r.y >= -1 && r.x + r.w <= width + 1 && r.y + r.h <= height + 1;
  }

  // Every widget that shows lies inside the window.
  void ExpectEveryWidgetInside() const {
    const WidgetList widgets = WidgetList::Collect(engine_, frontEnd_->viewport());
    int shown = 0;
    for (const WidgetEntry& entry : widgets.entries()) {
      if (entry.groupAlpha <= 0.01f || entry.widget->color.a <= 0.01f || entry.rect.w <= 0) continue;
      ++shown;
      EXPECT_TRUE(Inside(entry.rect, W(), H()))
          << entry.widget->object().name() << " at " << entry.rect.x << "," << entry.rect.y << " "
          << entry.rect.w << "x" << entry.rect.h;
    }
    EXPECT_GT(shown, 20);
  }

  float W() const { return static_cast<float>(GetParam().width); }
  float H() const { return static_cast<float>(GetParam().height); }

  // The window rectangle a widget is drawn in.
  SDL_FRect Drawn(const engine::SceneObject& object) const {
    const engine::Rect r = object.GetComponent<engine::Widget>()->CanvasRect();
    const Letterbox& viewport = frontEnd_->viewport();
    return {viewport.ToOutputX(r.x), viewport.ToOutputY(r.y), r.width * viewport.scale(),
            r.height * viewport.scale()};
  }
};

TEST_P(ScreenShapesTest, EverythingIsOnScreenAndTheBoardFillsTheWidthItHas) {
  ASSERT_TRUE(RunUntil([] { return Master::pdJogar; }, 10));
  Run(4);  // the zoom is over, the hands have come in
  ExpectEveryWidgetInside();

  const WorldView world = World();
  ASSERT_TRUE(world.board.present);
  const SDL_FRect board{world.board.center.x - world.board.width / 2,
                        world.board.center.y - world.board.depth / 2, world.board.width, world.board.depth};
  EXPECT_TRUE(Inside(board, W(), H()));
  // As large as the window's width allows (the canvas is never narrower than the window).
  EXPECT_GT(board.w, 0.75f * std::min(W(), H() * 16 / 9));
  // The scoreboards lie above and below the board, and every pit takes a click.
  const WidgetList widgets = WidgetList::Collect(engine_, frontEnd_->viewport());
  for (const char* placar : {"PlacarTop", "PlacarBottom"}) {
    const engine::Rect card =
        engine_.Find(placar)->FindDescendant("Info")->GetComponent<engine::Widget>()->CanvasRect();
    const float y = frontEnd_->viewport().ToOutputY(card.y);
    const float bottom = y + card.height * frontEnd_->viewport().scale();
    // On a portrait screen the cards grow to use its width.
    if (H() > W()) {
      EXPECT_GT(card.width * frontEnd_->viewport().scale(), 0.5f * W()) << placar;
    }
    if (std::string(placar) == "PlacarTop") {
      EXPECT_LT(bottom, board.y);
      if (H() > W()) {
        EXPECT_LT(bottom, 0.3f * H());  // out in the room a portrait screen has
      }
    } else {
      EXPECT_GT(y, board.y + board.h);
      if (H() > W()) {
        EXPECT_GT(y, 0.7f * H());
      }
    }
  }
  for (const WorldView::Pit& pit : world.pits) {
    EXPECT_TRUE(Inside({pit.center.x - pit.radius, pit.center.y - pit.radius, 2 * pit.radius, 2 * pit.radius},
                       W(), H()));
    EXPECT_FALSE(widgets.HitAt(pit.center.x, pit.center.y).blocked) << pit.row << "-" << pit.index;
  }

  // The picture is drawn: wood between the rows, beside the middle.
  frontEnd_->Render();
  Uint32 middle = 0;
  const SDL_Rect at{static_cast<int>(world.board.center.x + board.w * 0.1f),
                    static_cast<int>(board.y + board.h * 0.5f), 1, 1};
  SDL_RenderReadPixels(target_.renderer(), &at, SDL_PIXELFORMAT_ARGB8888, &middle, 4);
  EXPECT_GT((middle >> 16) & 0xff, (middle >> 8) & 0xff);

  // The pause menu too, over the whole window.
  frontEnd_->ClickAt(*frontEnd_->WindowPointOf("ButtonPause"));
  Run(1);
  ASSERT_TRUE(engine_.Find("PanelPauseMenu")->activeInHierarchy());
  ExpectEveryWidgetInside();
  const WidgetList paused = WidgetList::Collect(engine_, frontEnd_->viewport());
  EXPECT_TRUE(paused.HitAt(2, 2).blocked);
  EXPECT_TRUE(paused.HitAt(W() - 2, H() - 2).blocked);
  const SDL_FRect pauseCard = Drawn(*engine_.Find("PanelPauseMenu")->Child(0));
  if (H() > W()) {
    EXPECT_GT(pauseCard.w, 0.5f * W());
  }

  // A question slides in and comes to rest in the middle of the window, over the pause menu.
  frontEnd_->ClickAt(*frontEnd_->WindowPointOf("ButtonRestart"));
  Run(1);
  ASSERT_TRUE(engine_.Find("PanelConfirmRestart")->activeInHierarchy());
  ExpectEveryWidgetInside();
  const SDL_FRect question = Drawn(*engine_.Find("PanelConfirmRestart")->Child(0));
  EXPECT_NEAR(question.y + question.h / 2, H() / 2, 0.02f * H());
  EXPECT_NEAR(question.x + question.w / 2, W() / 2, 0.02f * W());
}

// The players' cards as built, at 16:9.
class PlayerCardsTest : public tests::OffscreenGameScene {
 protected:
  PlayerCardsTest() : OffscreenGameScene(0, 4) {}
};

TEST_F(PlayerCardsTest, AStoreCountOfTwoDigitsStandsClearOfItsSeeds) {
  FontLibrary fonts;
  ASSERT_TRUE(fonts.available());
  for (const char* placar : {"PlacarTop", "PlacarBottom"}) {
    SCOPED_TRACE(placar);
    engine::SceneObject& store = *engine_.Find(placar)->FindDescendant("Placar");
    const auto& count = *store.FindDescendant("Count")->GetComponent<engine::Text>();
    int width = 0, height = 0;
    ASSERT_EQ(TTF_SizeUTF8(fonts.Get(static_cast<int>(count.fontSize), count.bold), "48", &width, &height),
              0);
    const engine::Rect box = count.CanvasRect();
    const float left = box.x + (box.width - static_cast<float>(width)) / 2;
    const engine::Rect pill = store.GetComponent<engine::Widget>()->CanvasRect();
    EXPECT_LT(left + static_cast<float>(width), pill.x + pill.width - 4);
    int seeds = 0;
    for (const auto& child : store.children()) {
      if (child->name() != "Semente") continue;
      const engine::Rect seed = child->GetComponent<engine::Widget>()->CanvasRect();
      EXPECT_GT(left, seed.x + seed.width + 4);
      ++seeds;
    }
    EXPECT_EQ(seeds, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenShapesTest,
                         testing::Values(Shape{800, 600}, Shape{1280, 720}, Shape{1080, 1920},
                                         Shape{3840, 2160}),
                         [](const testing::TestParamInfo<Shape>& shape) {
                           return std::to_string(shape.param.width) + "x" +
                                  std::to_string(shape.param.height);
                         });

}  // namespace
}  // namespace tabuleiro::app::desktop
