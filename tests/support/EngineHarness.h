#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro::tests {

// A fresh engine with an in-memory preference store, stepped on its virtual clocks.
class EngineHarness : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  // Registers `builder` as the scene `name` and loads it at once.
  void LoadScene(const std::string& name, engine::SceneBuilder builder);
  void Frames(int count, double dt = kFrame);

  preferences::MemoryPreferences preferences;
  engine::Engine engine{{.preferences = &preferences}};
};

}  // namespace tabuleiro::tests
