#include <iostream>

#include "app/FrontEnd.h"
#include "app/PitName.h"
#include "app/desktop/DesktopFrontEnd.h"
#include "app/desktop/OffscreenTarget.h"
#include "platform/engine/Engine.h"

namespace tabuleiro::app {

namespace {

constexpr double kStep = 1.0 / 60;
// Game seconds a pit's tap waits for the game to take it (a long move, the computer's turn).
constexpr double kPatience = 300;

void RunFrames(desktop::DesktopFrontEnd& frontEnd, double seconds) {
  for (double t = 0; t < seconds; t += kStep) frontEnd.Frame(kStep);
}

}  // namespace

int RunScreenshot(engine::Engine& engine, const ScreenshotOptions& options) {
  desktop::OffscreenTarget target(options.width, options.height);
  if (!target.ok()) {
    std::cerr << "tabuleiro: cannot render offscreen: " << target.error() << "\n";
    return 1;
  }
  if (!options.scene.empty()) {
    if (engine.scenes().Find(options.scene) == nullptr) {
      std::cerr << "tabuleiro: no scene named '" << options.scene << "'\n";
      return 1;
    }
    engine.LoadScene(options.scene);
  }
  desktop::DesktopFrontEnd frontEnd(engine, target.renderer(), target.window(),
                                    {.synchronousBoard = true, .sound = false});
  RunFrames(frontEnd, options.settleSeconds);
  for (std::size_t i = 0; i < options.taps.size(); ++i) {
    const std::string& name = options.taps[i];
    // Through the pointer, as a player would: press and release on the object's pixel.
    std::optional<SDL_FPoint> at = frontEnd.WindowPointOf(name);
    if (!at && engine.Find(name) == nullptr) {
      std::cerr << "tabuleiro: --after-taps: the scene has no object named '" << name << "'\n";
      return 2;
    }
    // A pit's tap waits, as a player would, until the game takes it: none is lost to a move that
    // is still under way.
    if (RingOfPitName(name) && options.pitTapTaken) {
      double waited = 0;
      for (; !options.pitTapTaken() && waited < kPatience; waited += kStep) frontEnd.Frame(kStep);
      if (!options.pitTapTaken()) {
        std::cerr << "tabuleiro: --after-taps: the game never took the tap on " << name << "\n";
        return 1;
      }
      at = frontEnd.WindowPointOf(name);
    }
    if (!at) {
      std::cerr << "tabuleiro: nothing shown is named '" << name << "'\n";
      return 1;
    }
    frontEnd.ClickAt(*at);
    frontEnd.Frame(kStep);  // the frame that delivers the tap
    const bool last = i + 1 == options.taps.size();
    RunFrames(frontEnd,
              last && options.secondsAfterLastTap >= 0 ? options.secondsAfterLastTap : options.secondsPerTap);
  }
  frontEnd.HandleEvent(desktop::DesktopFrontEnd::MouseEvent(SDL_MOUSEMOTION, {-1000, -1000}));
  if (!frontEnd.SavePng(options.outputPath)) {
    std::cerr << "tabuleiro: cannot write " << options.outputPath << ": " << SDL_GetError() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tabuleiro::app
