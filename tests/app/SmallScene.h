#pragma once

#include <string>

namespace tabuleiro::engine {
class Engine;
class Button;
}  // namespace tabuleiro::engine

namespace tabuleiro::tests {

// A scene of the same shape as the game's, small enough to check drawing and input alone: the
// camera over twelve pits "0-0".."1-5" laid out as the game lays them out, four seeds in each, a
// hand, and a canvas with a title, a count label over every pit, a "Pause" button and a panel
// with a "ButtonResume" shown while paused. A tap on a pit moves its seeds into the next pit and
// counts the taps; the buttons count their clicks.
struct SmallScene {
  static constexpr const char* kName = "Small";
  int taps[12] = {};
  int pauseClicks = 0;
  int resumeClicks = 0;

  // Registers the scene under kName; the counters above are filled while it runs.
  void Register(engine::Engine& engine);
};

}  // namespace tabuleiro::tests
