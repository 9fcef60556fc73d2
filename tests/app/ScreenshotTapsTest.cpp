#include <gtest/gtest.h>

#include <filesystem>

#include "app/FrontEnd.h"
#include "app/TouchesTaken.h"
#include "app/scene/GameScene.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::app {
namespace {

// Four moves of two people tapped with no time between the taps: each tap of a pit waits until
// the game takes it, so none is lost to the move before it that is still under way.
TEST(ScreenshotTaps, EachPitTapWaitsUntilTheGameTakesIt) {
  for (const int variant : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "variant " << variant);
    tests::TempDir dir;
    preferences::MemoryPreferences prefs;
    prefs.SetInt(keys::kTipoJogo, variant);
    prefs.SetInt(keys::kNumPlayer, 1);
    prefs.SetInt(keys::kFirstPlayer, 0);
    engine::Engine engine({.preferences = &prefs}, 1);
    scene::RegisterGameScene(engine.scenes());
    ScreenshotOptions options;
    options.scene = "Game";
    options.taps = {"0-2", "1-3", "0-1", "1-5"};
    options.outputPath = (dir / "shot.png").string();
    options.width = 320;
    options.height = 180;
    options.secondsPerTap = 0;
    options.secondsAfterLastTap = 0;
    options.pitTapTaken = [&engine] { return TouchesTaken(engine); };
    ASSERT_EQ(RunScreenshot(engine, options), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
    // The last tap has started its move: the three before it are played.
    EXPECT_GE(Master::iteracoes, 3);
    EXPECT_FALSE(TouchesTaken(engine));
  }
}

}  // namespace
}  // namespace tabuleiro::app
