#include "app/ScriptedMatch.h"

#include <nlohmann/json.hpp>

#include "core/Master.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::app {

namespace {

using Json = nlohmann::ordered_json;

// Frames are stepped at this length: short enough for every animation to play as written.
constexpr double kFrame = 1.0 / 30;
// Game seconds a move, a panel or the computer may take before the run counts as stuck.
constexpr double kPatience = 300;

// A panel that only waits for an answer, and the control the scripted run answers it with.
struct WaitingPanel {
  const char* object;
  const char* button;
  const char* report;
  const char* answer;
};

constexpr WaitingPanel kWaitingPanels[] = {
    {"PanelMsMWin", "ButtonNo", "already won", "play on"},
    {"PanelMsMLose", "ButtonNo", "already lost", "play on"},
    {"Panel End Game", "ButtonNo", "repetition", "play on"},
    {"PanelLoopDenied", "ButtonContinue", "repetition refused", "continue"},
    {"PanelFogoFalso", "ButtonContinue", "false fire", "count"},
};

struct ResultPanel {
  const char* object;
  const char* panel;
};

constexpr ResultPanel kResultPanels[] = {{"PanelWin", "win"}, {"PanelLose", "lose"}, {"PanelDraw", "draw"}};

Json BoardLine(int move) {
  Json board = Json::array();
  for (const auto& row : Master::numOru)
    for (int seeds : row) board.push_back(seeds);
  return Json{{"move", move},
              {"vez", Master::vez},
              {"board", std::move(board)},
              {"captured", {Master::numPedras[0], Master::numPedras[1]}}};
}

}  // namespace

int ScriptedMatch::Play(const std::vector<std::string>& taps) {
  std::size_t next = 0;
  const int status = PlayTaps([&]() -> std::optional<std::string> {
    if (next == taps.size()) return std::nullopt;
    return taps[next++];
  });
  if (status != 0) return status;
  // Taps the script still holds when the match ended never reached the board; the result stays
  // the last line.
  for (; next < taps.size(); ++next)
    out_ << Json{{"skipped", taps[next]}, {"reason", "the match is over"}}.dump() << '\n';
  out_ << result_ << '\n';
  return 0;
}

int ScriptedMatch::Play(const TapSource& nextTap) {
  const int status = PlayTaps(nextTap);
  if (status == 0) out_ << result_ << '\n';
  return status;
}

int ScriptedMatch::PlayTaps(const TapSource& nextTap) {
  // The computer's choice is taken in the frame its search began, so that the match does not
  // depend on how fast this machine searches.
  if (auto* ai = engine_.FindComponent<AiSecaMedio>()) ai->lockstep = true;
  while (true) {
    const Wait wait = WaitForInput();
    if (wait == Wait::Stuck) {
      out_ << Json{{"error", "the game stopped answering"}}.dump() << '\n';
      return 1;
    }
    if (wait == Wait::MatchOver) return 0;
    std::optional<std::string> tap = nextTap();
    if (!tap) break;
    engine::SceneObject* pit = engine_.Find(*tap);
    if (!pit) {
      out_ << Json{{"skipped", *tap}, {"reason", "no such pit"}}.dump() << '\n';
      continue;
    }
    engine_.QueueTap(*pit);
    Step();
    if (Master::pdJogar && !Master::fim) {
      out_ << Json{{"skipped", *tap}, {"reason", "the rules ignored it"}}.dump() << '\n';
    }
  }
  result_ = Json{{"result", nullptr}}.dump();
  return 0;
}

ScriptedMatch::Wait ScriptedMatch::WaitForInput() {
  const double deadline = engine_.time().realtime + kPatience;
  while (engine_.time().realtime < deadline) {
    if (std::string result = ShownResult(); !result.empty()) {
      result_ = ResultLine(result);
      return Wait::MatchOver;
    }
    if (InputOpen()) return Wait::InputOpen;
    Step();
  }
  return Wait::Stuck;
}

void ScriptedMatch::Step() {
  engine_.Step(kFrame);
  ReportMoves();
  AnswerPanels();
}

void ScriptedMatch::ReportMoves() {
  if (Master::iteracoes > iteracoesSeen_) {
    iteracoesSeen_ = Master::iteracoes;
    out_ << BoardLine(++movesReported_).dump() << '\n';
  }
  // A false fire ends the match without a turn change, so it never counts as an iteration.
  if (RegraSeca::fogfals && Master::fim && !falseFireReported_ && Shown("PanelFogoFalso")) {
    falseFireReported_ = true;
    out_ << BoardLine(++movesReported_).dump() << '\n';
  }
}

void ScriptedMatch::AnswerPanels() {
  if (answeredPanel_ && !answeredPanel_->activeInHierarchy()) answeredPanel_ = nullptr;
  if (answeredPanel_) return;
  for (const WaitingPanel& waiting : kWaitingPanels) {
    engine::SceneObject* panel = engine_.Find(waiting.object);
    if (!panel || !panel->activeInHierarchy()) continue;
    engine::SceneObject* control = panel->FindDescendant(waiting.button);
    auto* button = control ? control->GetComponent<engine::Button>() : nullptr;
    if (!button || !button->interactable || !control->activeInHierarchy()) continue;
    engine_.QueueClick(*button);
    answeredPanel_ = panel;
    out_ << Json{{"panel", waiting.report}, {"answer", waiting.answer}}.dump() << '\n';
    return;
  }
}

std::string ScriptedMatch::ShownResult() const {
  if (!Master::fim) return {};
  for (const ResultPanel& result : kResultPanels)
    if (Shown(result.object)) return result.panel;
  return {};
}

std::string ScriptedMatch::ResultLine(const std::string& panel) {
  return Json{{"result", {{"totals", {Master::somaPlayer1, Master::somaPlayer2}}, {"panel", panel}}}}.dump();
}

bool ScriptedMatch::InputOpen() const {
  if (!Master::pdJogar || Master::fim) return false;
  // Against the computer input stays open on its turn, but no tap of a person is taken then.
  if (Master::vsComputer && Master::vez != 0) return false;
  // Input opens with the turn change, a moment before the move's routine has finished; the rules
  // take the next touch only once it has.
  const auto* seca = engine_.FindComponent<RegraSeca>();
  const auto* pia = engine_.FindComponent<RegraPia>();
  return !(seca && seca->IsRunning("MoverPedras")) && !(pia && pia->IsRunning("MoverPedras"));
}

bool ScriptedMatch::Shown(const char* name) const {
  engine::SceneObject* object = engine_.Find(name);
  return object && object->activeInHierarchy();
}

}  // namespace tabuleiro::app
