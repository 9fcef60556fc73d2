/*
 * Registers a test's scene and loads it at once, then advances the engine by a fixed number of
 * equal steps.
 */
#include "tests/support/EngineHarness.h"

#include <utility>

namespace tabuleiro::tests {

void EngineHarness::LoadScene(const std::string& name, engine::SceneBuilder builder) {
  engine.scenes().Register(name, std::move(builder));
  engine.LoadScene(name);
}

void EngineHarness::Frames(int count, double dt) {
  for (int i = 0; i < count; ++i) engine.Step(dt);
}

}  // namespace tabuleiro::tests
