#pragma once

#include <ostream>

#include "app/ScriptedRun.h"

namespace tabuleiro {
class RulesNuvi;
namespace engine {
class Engine;
}
}  // namespace tabuleiro

namespace tabuleiro::app {

// Plays a loaded Nuvi game scene by taps and reports each move once it and all it set off
// (captures, the sweep, the next round's set-up) are done, each tap the rules ignored, and the
// result. A tap waits until the rules take a touch from a person again. In the tutorial each speech
// bubble is reported and closed as in the other variants'.
class NuviScriptedMatch : public ScriptedRun {
 public:
  NuviScriptedMatch(engine::Engine& engine, std::ostream& out) : ScriptedRun(engine, out) {}
  void ResumedAfter(int moves) override { movesReported_ = moves; }

 private:
  void Prepare() override;
  void AfterFrame() override;
  bool InputOpen() const override;
  bool TapIgnored(int iteracoesBefore) const override;

  RulesNuvi* Rules() const;

  int movesReported_ = 0;
};

}  // namespace tabuleiro::app
