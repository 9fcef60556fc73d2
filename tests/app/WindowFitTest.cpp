#include <gtest/gtest.h>

#include "app/desktop/WindowFit.h"

namespace tabuleiro::app::desktop {
namespace {

TEST(WindowFit, OpensAsAskedWhereItFitsAndSmallerInTheScreensOrientationWhereNot) {
  struct Case {
    WindowSize usable, fitted;
  };
  const Case cases[] = {
      {{1920, 1050}, {1280, 720}},  // room enough
      {{1366, 738}, {1207, 678}},   // a small laptop: shrunk, still 16:9
      {{800, 570}, {736, 414}},     // an 800x600 screen less its panel
      {{1080, 1880}, {720, 1280}},  // a portrait monitor: a portrait window
      {{600, 1000}, {517, 920}},    // a narrow portrait screen
      {{0, 0}, {1280, 720}},        // no screen known: as asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usable.width << "x" << c.usable.height);
    const WindowSize size = FitWindow({1280, 720}, c.usable);
    EXPECT_EQ(size.width, c.fitted.width);
    EXPECT_EQ(size.height, c.fitted.height);
    if (c.usable.width > 0) {
      EXPECT_LE(size.width, c.usable.width);
      EXPECT_LE(size.height, c.usable.height);
    }
  }
}

}  // namespace
}  // namespace tabuleiro::app::desktop
