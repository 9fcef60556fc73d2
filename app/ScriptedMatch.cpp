#include "app/ScriptedMatch.h"

#include <nlohmann/json.hpp>

#include "app/TouchesTaken.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app {

namespace {

using Json = nlohmann::ordered_json;

// A panel that only waits for an answer, and the control the scripted run answers it with.
enum class Where { kAlways, kOffline, kOnline };
struct WaitingPanel {
  const char* object;
  const char* button;
  const char* report;
  const char* answer;
  Where where = Where::kAlways;
  const char* endButton = nullptr;  // the control that ends the match instead, where there is one
};

// Online a repetition is put to the opponent, who agrees: two scripts that keep playing one
// repeating position would otherwise play on until their taps run out.
constexpr WaitingPanel kWaitingPanels[] = {
    {"PanelMsMWin", "ButtonNo", "already won", "play on", Where::kAlways, "ButtonYes"},
    {"PanelMsMLose", "ButtonNo", "already lost", "play on", Where::kAlways, "ButtonYes"},
    {"Panel End Game", "ButtonNo", "repetition", "play on", Where::kOffline, "ButtonYes"},
    {"Panel End Game", "ButtonYes", "repetition", "ask to end", Where::kOnline},
    {"PanelLoopRequest", "ButtonYes", "repetition request", "agree", Where::kOnline},
    {"PanelLoopDenied", "ButtonContinue", "repetition refused", "continue"},
    {"PanelFogoFalso", "ButtonContinue", "false fire", "count"},
};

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

void ScriptedMatch::Prepare() {
  // The computer's choice is taken in the frame its search began, so that the match does not
  // depend on how fast this machine searches.
  if (auto* ai = engine_.FindComponent<AiSecaMedio>()) ai->lockstep = true;
}

void ScriptedMatch::AfterFrame() {
  ReportMoves();
  AnswerPanels();
  AnswerBubbles();
}

bool ScriptedMatch::TapIgnored(int /*iteracoesBefore*/) const {
  return Master::pdJogar && !Master::fim;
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
  const Where here = Master::multiplayerstatic ? Where::kOnline : Where::kOffline;
  for (const WaitingPanel& waiting : kWaitingPanels) {
    if (waiting.where != Where::kAlways && waiting.where != here) continue;
    engine::SceneObject* panel = engine_.Find(waiting.object);
    if (!panel || !panel->activeInHierarchy()) continue;
    const bool end = Ending() && waiting.endButton != nullptr;
    engine::SceneObject* control = panel->FindDescendant(end ? waiting.endButton : waiting.button);
    auto* button = control ? control->GetComponent<engine::Button>() : nullptr;
    if (!button || !button->interactable || !control->activeInHierarchy()) continue;
    engine_.QueueClick(*button);
    answeredPanel_ = panel;
    out_ << Json{{"panel", waiting.report}, {"answer", end ? "end" : waiting.answer}}.dump() << '\n';
    return;
  }
}

bool ScriptedMatch::InputOpen() const {
  // Online the turn may open under a panel; the panel is answered first.
  return !answeredPanel_ && TouchesTaken(engine_);
}

}  // namespace tabuleiro::app
