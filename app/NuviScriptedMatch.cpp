#include "app/NuviScriptedMatch.h"

#include <nlohmann/json.hpp>

#include "core/Master.h"
#include "core/RulesNuvi.h"
#include "opponents/AINuvi.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro::app {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kFrame = 1.0 / 30;
// Game seconds a move, a sweep or the computer may take before the run counts as stuck.
constexpr double kPatience = 300;

struct ResultPanel {
  const char* object;
  const char* panel;
};
constexpr ResultPanel kResultPanels[] = {{"PanelWin", "win"}, {"PanelLose", "lose"}, {"PanelDraw", "draw"}};

}  // namespace

RulesNuvi* NuviScriptedMatch::Rules() const {
  return engine_.FindComponent<RulesNuvi>();
}

int NuviScriptedMatch::Play(const std::vector<std::string>& taps) {
  // The computer's choice is taken in the frame its search began, so that the match does not
  // depend on how fast this machine searches.
  if (auto* ai = engine_.FindComponent<AINuvi>()) ai->lockstep = true;
  for (std::size_t next = 0;; ++next) {
    const Wait wait = WaitForInput();
    if (wait == Wait::Stuck) {
      out_ << Json{{"error", "the game stopped answering"}}.dump() << '\n';
      return 1;
    }
    if (wait == Wait::MatchOver) {
      // Taps the script still holds never reached the board; the result stays the last line.
      for (; next < taps.size(); ++next)
        out_ << Json{{"skipped", taps[next]}, {"reason", "the match is over"}}.dump() << '\n';
      out_ << result_ << '\n';
      return 0;
    }
    if (next == taps.size()) break;
    const std::string& tap = taps[next];
    engine::SceneObject* pit = engine_.Find(tap);
    if (!pit) {
      out_ << Json{{"skipped", tap}, {"reason", "no such pit"}}.dump() << '\n';
      continue;
    }
    const int before = Master::iteracoes;
    engine_.QueueTap(*pit);
    Step();
    const RulesNuvi* rules = Rules();
    if (Master::iteracoes == before && rules && rules->TakesTouches())
      out_ << Json{{"skipped", tap}, {"reason", "the rules ignored it"}}.dump() << '\n';
  }
  out_ << Json{{"result", nullptr}}.dump() << '\n';
  return 0;
}

NuviScriptedMatch::Wait NuviScriptedMatch::WaitForInput() {
  const double deadline = engine_.time().realtime + kPatience;
  while (engine_.time().realtime < deadline) {
    if (const std::string result = ShownResult(); !result.empty()) {
      result_ = Json{{"result", {{"totals", {Master::somaPlayer1, Master::somaPlayer2}}, {"panel", result}}}}
                    .dump();
      return Wait::MatchOver;
    }
    if (InputOpen()) return Wait::InputOpen;
    Step();
  }
  return Wait::Stuck;
}

void NuviScriptedMatch::Step() {
  engine_.Step(kFrame);
  ReportMoves();
}

void NuviScriptedMatch::ReportMoves() {
  const RulesNuvi* rules = Rules();
  if (!rules || !rules->Settled() || Master::iteracoes <= movesReported_) return;
  movesReported_ = Master::iteracoes;
  Json board = Json::array();
  for (int seeds : rules->valores) board.push_back(seeds);
  out_ << Json{{"move", movesReported_},    {"vez", Master::vez},
               {"board", std::move(board)}, {"captured", {rules->seeds[0], rules->seeds[1]}},
               {"round", RulesNuvi::round}, {"conquista", rules->conquista}}
              .dump()
       << '\n';
}

std::string NuviScriptedMatch::ShownResult() const {
  if (!Master::fim) return {};
  for (const ResultPanel& result : kResultPanels) {
    const engine::SceneObject* panel = engine_.Find(result.object);
    if (panel && panel->activeInHierarchy()) return result.panel;
  }
  return {};
}

bool NuviScriptedMatch::InputOpen() const {
  const RulesNuvi* rules = Rules();
  if (!rules || !rules->TakesTouches()) return false;
  // Against the computer only player 0's turns wait for a tap.
  return Master::vez == 0 || !Master::vsComputer;
}

}  // namespace tabuleiro::app
