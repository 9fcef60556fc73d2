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

// The run loop of a scripted match, shared by the variants: plays a loaded game scene by taps, as
// fast as the engine can step, and reports on `out` one JSON object per line: each tap that
// reached no pit or that the rules ignored, the taps left once the match is over, and the result,
// always the last line. What a move report is, when a person may tap and which panels are
// answered is the variant's.
class ScriptedRun {
 public:
  // Where the taps come from: the next pit object name ("0-3"), asked for once input is open, or
  // nothing when the script is over.
  using TapSource = std::function<std::optional<std::string>()>;

  // 0 when the run went as scripted (whether or not the match ended), 1 when the game stopped
  // answering.
  int Play(const TapSource& nextTap);
  int Play(const std::vector<std::string>& taps);
  // The match went on from a kept state after `moves` moves: the move lines count on from there.
  virtual void ResumedAfter(int moves) = 0;
  // Frames take their length in real time too, for a match whose other side is somewhere else.
  void PaceInRealTime() { paced_ = true; }
  // The question that follows the last of a list of taps (a decided match, a repeated position)
  // is answered by ending the match, as the players of a recorded match did.
  void EndAfterTheTaps() { endAfterTaps_ = true; }

 protected:
  ScriptedRun(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;
  virtual ~ScriptedRun() = default;

  // Before the first tap.
  virtual void Prepare() = 0;
  // The reports and answers one frame calls for.
  virtual void AfterFrame() = 0;
  // A person may touch a pit now.
  virtual bool InputOpen() const = 0;
  // After the frame of a tap: the rules did not take it. `iteracoesBefore` is Master::iteracoes
  // before the tap.
  virtual bool TapIgnored(int iteracoesBefore) const = 0;

  bool Shown(const char* name) const;
  // The last tap was sent and the match is to be ended at the next question.
  bool Ending() const { return endAfterTaps_ && lastTapSent_; }
  // A tutorial's speech bubble: reported with its text in the shown language, then closed.
  void AnswerBubbles();

  engine::Engine& engine_;
  std::ostream& out_;

 private:
  enum class Wait { InputOpen, MatchOver, Stuck };

  // Plays the taps until the match ends, the taps run out or the game stops answering; the result
  // line is left in result_ for the caller to print last.
  int PlayTaps(const TapSource& nextTap);
  // Steps frames until input opens or the match is over.
  Wait WaitForInput();
  // One frame, then the reports it calls for.
  void Step();
  // "win", "lose" or "draw" when a result panel is shown; empty otherwise.
  std::string ShownResult() const;

  std::string result_;                             // the result line, once the run is over
  engine::SceneObject* answeredBubble_ = nullptr;  // the bubble closed last, until it is gone
  bool paced_ = false;
  bool endAfterTaps_ = false;
  bool lastTapSent_ = false;
};

}  // namespace tabuleiro::app
