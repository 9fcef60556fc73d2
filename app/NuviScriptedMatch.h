#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tabuleiro {
class RulesNuvi;
namespace engine {
class Engine;
}
}  // namespace tabuleiro

namespace tabuleiro::app {

// Plays a loaded Nuvi game scene by taps, as fast as the engine can step, and reports on `out`
// one JSON object per line: each move once it and all it set off (captures, the sweep, the next
// round's set-up) are done, each tap the rules ignored, and the result, always the last line. A
// tap waits until the rules take a touch from a person again.
class NuviScriptedMatch {
 public:
  NuviScriptedMatch(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

  // 0 when the run went as scripted (whether or not the match ended), 1 when the game stopped
  // answering.
  int Play(const std::vector<std::string>& taps);

 private:
  enum class Wait { InputOpen, MatchOver, Stuck };

  Wait WaitForInput();
  void Step();
  void ReportMoves();
  // "win", "lose" or "draw" when a result panel is shown; empty otherwise.
  std::string ShownResult() const;
  // A person may touch a pit now.
  bool InputOpen() const;
  RulesNuvi* Rules() const;

  engine::Engine& engine_;
  std::ostream& out_;
  int movesReported_ = 0;
  std::string result_;  // the result line, once the match is over
};

}  // namespace tabuleiro::app
