#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tabuleiro::tests {

// Steps the engines of two games a frame at a time, giving the network a moment between frames,
// until `done` or `frames` frames have passed; whether `done` holds.
template <class Game>
bool StepUntil(Game& a, Game& b, const std::function<bool()>& done, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    if (done()) return true;
    a.engine.Step(1.0 / 60);
    b.engine.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace tabuleiro::tests
