/*
 * Plays the game scene through the desktop front end on an offscreen target, as a base for other
 * tests. SetUp stores the match's preferences, loads the scene and only then builds the front end
 * on it; RunUntil moves the game on by whole frames.
 */
#include "tests/app/OffscreenGameScene.h"

#include "app/scene/GameScene.h"
#include "core/PreferenceKeys.h"

namespace tabuleiro::tests {

OffscreenGameScene::OffscreenGameScene(int numPlayer, std::uint64_t randomSeed, int tipoJogo, int width,
                                       int height)
    : numPlayer_(numPlayer),
      tipoJogo_(tipoJogo),
      engine_({.preferences = &preferences_}, randomSeed),
      target_(width, height) {}

void OffscreenGameScene::SetUp() {
  preferences_.SetInt(keys::kTipoJogo, tipoJogo_);
  preferences_.SetInt(keys::kNumPlayer, numPlayer_);
  preferences_.SetInt(keys::kGLevel, 0);
  preferences_.SetInt(keys::kTutorial, 0);
  preferences_.SetInt(keys::kFirstPlayer, 0);
  scene::RegisterGameScene(engine_.scenes());
  engine_.LoadScene(scene::kGameSceneName);
  // Checked before the front end is given the target's renderer and window; a failure leaves
  // frontEnd_ null.
  ASSERT_TRUE(target_.ok()) << target_.error();
  frontEnd_ = std::make_unique<app::desktop::DesktopFrontEnd>(
      engine_, target_.renderer(), target_.window(),
      app::desktop::DesktopFrontEnd::Settings{.synchronousBoard = true, .sound = false});
}

bool OffscreenGameScene::RunUntil(const std::function<bool()>& done, double limitSeconds) {
  // Tests the condition before each frame and once after the last.
  for (double t = 0; t < limitSeconds; t += kFrame) {
    if (done()) return true;
    frontEnd_->Frame(kFrame);
  }
  return done();
}

}  // namespace tabuleiro::tests
