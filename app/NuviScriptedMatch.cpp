#include "app/NuviScriptedMatch.h"

#include <nlohmann/json.hpp>

#include "app/TouchesTaken.h"
#include "core/Master.h"
#include "core/RulesNuvi.h"
#include "opponents/AINuvi.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app {

namespace {

using Json = nlohmann::ordered_json;

}  // namespace

RulesNuvi* NuviScriptedMatch::Rules() const {
  return engine_.FindComponent<RulesNuvi>();
}

void NuviScriptedMatch::Prepare() {
  // The computer's choice is taken in the frame its search began, so that the match does not
  // depend on how fast this machine searches.
  if (auto* ai = engine_.FindComponent<AINuvi>()) ai->lockstep = true;
}

bool NuviScriptedMatch::TapIgnored(int iteracoesBefore) const {
  // Online a move taken is sent, and played when the relay hands it back.
  if (Master::multiplayerstatic) return Master::pdJogar;
  const RulesNuvi* rules = Rules();
  return Master::iteracoes == iteracoesBefore && rules && rules->TakesTouches();
}

// A move is reported once it and all it set off are done.
void NuviScriptedMatch::AfterFrame() {
  AnswerBubbles();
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

bool NuviScriptedMatch::InputOpen() const {
  return TouchesTaken(engine_);
}

}  // namespace tabuleiro::app
