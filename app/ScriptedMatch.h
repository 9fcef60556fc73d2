#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tabuleiro::engine {
class Engine;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro::app {

// Plays a loaded game scene by taps, as fast as the engine can step, and reports on `out` one
// JSON object per line: each completed move, each panel answered, each tap the rules ignored,
// and the result. A tap waits until a person may touch a pit again (also while the computer
// thinks), and the computer's searches end within the frame they began, so one seed and one data
// folder state give one match.
class ScriptedMatch {
 public:
  ScriptedMatch(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

  // Where the taps come from: the next pit object name ("0-3"), asked for once input is open, or
  // nothing when the script is over.
  using TapSource = std::function<std::optional<std::string>()>;

  // 0 when the run went as scripted (whether or not the match ended), 1 when the game stopped
  // answering.
  int Play(const TapSource& nextTap);
  int Play(const std::vector<std::string>& taps);

 private:
  enum class Wait { InputOpen, MatchOver, Stuck };

  // Plays the taps until the match ends, the taps run out or the game stops answering; the result
  // line is left in result_ for the caller to print last.
  int PlayTaps(const TapSource& nextTap);

  // Steps frames, answering panels and reporting moves, until input opens or the match is over.
  Wait WaitForInput();
  // One frame, then the reports it calls for.
  void Step();
  void ReportMoves();
  void AnswerPanels();
  // "win", "lose" or "draw" when a result panel is shown; empty otherwise.
  std::string ShownResult() const;
  static std::string ResultLine(const std::string& panel);
  bool InputOpen() const;
  bool Shown(const char* name) const;

  engine::Engine& engine_;
  std::ostream& out_;
  int movesReported_ = 0;
  int iteracoesSeen_ = 0;
  bool falseFireReported_ = false;
  engine::SceneObject* answeredPanel_ = nullptr;
  std::string result_;  // the result line, once the run is over
};

}  // namespace tabuleiro::app
