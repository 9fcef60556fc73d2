#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/desktop/DesktopFrontEnd.h"
#include "app/desktop/OffscreenTarget.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro::tests {

// The game scene "Game" in the desktop front end, offscreen at 1280x720 unless given: a match of `tipoJogo`
// (Seca unless given) at level 0, no tutorial, row 0 to move first, the board drawn in step with
// the frames and no sound.
class OffscreenGameScene : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / 60;
  static constexpr int kWidth = 1280, kHeight = 720;

 protected:
  // `numPlayer` as the preference stores it: 0 against the computer, 1 two people on one device.
  OffscreenGameScene(int numPlayer, std::uint64_t randomSeed, int tipoJogo = 1, int width = kWidth,
                     int height = kHeight);

  void SetUp() override;
  void TearDown() override { frontEnd_.reset(); }

  // Runs frames until `done` holds, for `limitSeconds` of game time at most; whether it holds.
  bool RunUntil(const std::function<bool()>& done, double limitSeconds);
  void Run(double seconds) {
    RunUntil([] { return false; }, seconds);
  }

  const int numPlayer_;
  const int tipoJogo_;
  preferences::MemoryPreferences preferences_;
  engine::Engine engine_;
  app::desktop::OffscreenTarget target_;
  std::unique_ptr<app::desktop::DesktopFrontEnd> frontEnd_;
};

}  // namespace tabuleiro::tests
