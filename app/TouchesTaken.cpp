#include "app/TouchesTaken.h"

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app {

bool TouchesTaken(engine::Engine& engine) {
  if (engine.preferences().GetInt(keys::kTipoJogo) == 2) {
    const auto* rules = engine.FindComponent<RulesNuvi>();
    if (!rules || !rules->TakesTouches()) return false;
    // Online the turn opens when the other device hands it over.
    if (Master::multiplayerstatic) return Master::pdJogar && Master::vez == 0;
    // Against the computer, and in the tutorial, whose opponent follows its script, only player 0's
    // turns wait for a tap.
    const bool scriptedOpponent = engine.preferences().GetInt(keys::kTutorial) != 0;
    return Master::vez == 0 || !(Master::vsComputer || scriptedOpponent);
  }
  if (!Master::pdJogar || Master::fim) return false;
  // Against the computer input stays open on its turn, but no tap of a person is taken then.
  if (Master::vsComputer && Master::vez != 0) return false;
  // In a tutorial the opponent's moves come from its script.
  if (engine.preferences().GetInt(keys::kTutorial) != 0 && Master::vez != 0) return false;
  // Input opens with the turn change, a moment before the move's routine has finished; the rules
  // take the next touch only once it has.
  const auto* seca = engine.FindComponent<RegraSeca>();
  const auto* pia = engine.FindComponent<RegraPia>();
  return !(seca && seca->IsRunning("MoverPedras")) && !(pia && pia->IsRunning("MoverPedras"));
}

}  // namespace tabuleiro::app
