#pragma once

#include <ostream>

#include "app/ScriptedRun.h"

namespace tabuleiro::engine {
class Engine;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro::app {

// Plays a loaded Seca or Pia game scene by taps and reports each completed move, each panel
// answered, each tutorial bubble shown, each tap the rules ignored, and the result. A tap waits
// until a person may touch a pit again (also while the computer thinks), and the computer's
// searches end within the frame they began, so one seed and one data folder state give one match.
class ScriptedMatch : public ScriptedRun {
 public:
  ScriptedMatch(engine::Engine& engine, std::ostream& out) : ScriptedRun(engine, out) {}
  void ResumedAfter(int moves) override { movesReported_ = iteracoesSeen_ = moves; }

 private:
  void Prepare() override;
  void AfterFrame() override;
  bool InputOpen() const override;
  bool TapIgnored(int iteracoesBefore) const override;

  void ReportMoves();
  void AnswerPanels();

  int movesReported_ = 0;
  int iteracoesSeen_ = 0;
  bool falseFireReported_ = false;
  engine::SceneObject* answeredPanel_ = nullptr;
};

}  // namespace tabuleiro::app
