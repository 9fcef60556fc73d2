/*
 * Polls a condition between engine frames on the calling thread, against a steady-clock deadline.
 */
#include "tests/support/StepUntil.h"

#include <thread>

#include "platform/engine/Engine.h"

namespace tabuleiro::tests {

bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, double frame,
               std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // `done` is tested before the deadline, so a condition already met returns true without a step,
  // even with a zero `limit`.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine.Step(frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace tabuleiro::tests
