/*
 * Runs the scripted lesson: it plays the opponent's moves and decides when a bubble appears.
 * Update prepares the bubble due at the current move number and starts the opponent's pit, while
 * the hooks, awaited by RegraPia::MoverPedras, freeze game time and show that bubble in mid-move.
 * The two are tied by iterchanged, which NewGame, Relay, LandedAlone and AfterMove set so that
 * Update looks for the next bubble.
 */
#include "core/PiaTutorial.h"

#include "core/Master.h"
#include "core/PitMarker.h"
#include "core/PreferenceKeys.h"
#include "core/RegraPia.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

constexpr int kTutorialPia = 1;             // the value of "tutorial"
constexpr double kAfterFirstPickUp = 0.38;  // game seconds
constexpr double kAfterLanding = 0.3;       // game seconds
constexpr double kAfterPutAway = 0.2;       // game seconds
constexpr int kExplainedMove = 1;
constexpr int kLastMove = 18;
constexpr const char* kMarkerName = "Anim(Clone)";

void Shown(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

RegraPia* PiaTutorial::Rules() const {
  return object().GetComponent<RegraPia>();
}

void PiaTutorial::Start() {
  running_ = engine().preferences().GetInt(keys::kTutorial) == kTutorialPia &&
             engine().preferences().GetInt(keys::kTipoJogo) == 0;
  if (running_) NewGame();
}

void PiaTutorial::NewGame() {
  proxbal = 1;
  if (!balao.empty()) Shown(balao[0], true);
  Shown(panelFundo, true);
  iterchanged = true;
  // The opponent waits until p2Play is switched on, so its opening move cannot start behind the
  // first bubble.
  Master::p2Play = false;
  if (RegraPia* rules = Rules())
    for (int pit = 0; pit < 6; ++pit) PlacePitMarker(engine(), rules->pojo, 0, pit);
  Master::pdJogar = false;
}

void PiaTutorial::Update() {
  if (!running_ || Master::fim) return;
  if (BubblesRemain() && iterchanged) {
    iterchanged = false;
    if (Master::iteracoes == casosbalao[static_cast<std::size_t>(proxbal)]) {
      Master::pdJogar = false;
      bubble = balao[static_cast<std::size_t>(proxbal)];
      // Bubbles 2, 3 and 4 all belong to move 1. Only the first of them opens from here; the other
      // two are just prepared and wait for Relay and LandedAlone.
      if (Master::iteracoes == kExplainedMove && firstime) {
        firstime = false;
        Show();
      }
    }
  }
  // The scripted opponent plays whenever the turn has passed to it.
  if (Master::vez == 1 && Master::p2Play && Master::iteracoes < static_cast<int>(sequencia.size())) {
    Master::p2Play = false;
    Master::pdJogar = false;
    Master::sugestao = sequencia[static_cast<std::size_t>(Master::iteracoes)];
    if (RegraPia* rules = Rules())
      rules->StartRoutine(rules->MoverPedras(Master::sugestao, 1), "MoverPedras");
  }
}

void PiaTutorial::Show() {
  Shown(bubble, true);
  Shown(panelFundo, true);
  ++proxbal;
}

void PiaTutorial::DestroyAnim() {
  engine().ForEachObject([](engine::SceneObject& o) {
    if (o.name() == kMarkerName && !o.destroyPending()) o.Destroy();
  });
  // The hint marker may be among the objects just destroyed; clearing the pointer keeps Tutorial
  // from destroying it again.
  RegraPia::posjogClone = nullptr;
  RegraPia::Tutorial(sequencia[0]);
  Shown(panelFundo, false);
}

void PiaTutorial::ChangeScale() {
  // Flips between 1 and 0: a hook's call freezes the move routine in its next timed wait, and a
  // second call lets it go on.
  engine().SetTimeScale(1 - engine().timeScale());
  Shown(panelFundo, false);
}

void PiaTutorial::ChangeP2Play() {
  Master::p2Play = !Master::p2Play;
}

void PiaTutorial::PdJogar() {
  if (!Master::fim) Master::pdJogar = true;
}

engine::Routine PiaTutorial::SeedsTaken() {
  if (!running_ || Master::iteracoes != 0 || proxbal != 1 || !bubble) co_return;
  co_await engine::WaitForSeconds{kAfterFirstPickUp};
  // ChangeScale hides the dimmer, so Show has to come after it.
  ChangeScale();
  Show();
}

engine::Routine PiaTutorial::Relay(int row, int count) {
  if (!running_ || Master::iteracoes != kExplainedMove) co_return;
  // Lets Update prepare the next bubble during the wait below; otherwise Show would reveal the
  // previous one again.
  iterchanged = true;
  co_await engine::WaitForSeconds{kAfterLanding};
  if (count == 2 && row == 1 && BubblesRemain()) {
    ChangeScale();
    Show();
  }
}

engine::Routine PiaTutorial::LandedAlone(int row, int count) {
  if (!running_ || Master::iteracoes != kExplainedMove) co_return;
  iterchanged = true;
  co_await engine::WaitForSeconds{kAfterLanding};
  if (count == 1 && row == 0 && BubblesRemain()) {
    ChangeScale();
    Show();
  }
}

engine::Routine PiaTutorial::SeedsPutAway() {
  if (!running_ || Master::iteracoes != kLastMove || !BubblesRemain()) co_return;
  co_await engine::WaitForSeconds{kAfterPutAway};
  ChangeScale();
  Show();
}

void PiaTutorial::AfterMove() {
  if (!running_) return;
  if (!Master::fim) iterchanged = true;
  // The move is already counted here, so this is the pit of the coming one: after move 0 it is
  // sequencia[1], pit 1. The bound keeps the index inside the 19 entries.
  if (Master::iteracoes <= kLastMove)
    RegraPia::Tutorial(sequencia[static_cast<std::size_t>(Master::iteracoes)]);
}

}  // namespace tabuleiro
