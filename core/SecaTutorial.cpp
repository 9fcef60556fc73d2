/*
 * Drives a scripted match from calls made by the move routine. Tutorial stores the next scripted
 * pit, then either has it suggested to the player or leaves it for UpdateTutorial to play for row
 * 1. Later bubbles need two steps in order: changeBalao picks the one at proxbal, then
 * ShowTutorialCase shows it and moves proxbal on. Start alone sets running_, and the move hooks do
 * nothing without it.
 */
#include "core/SecaTutorial.h"

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

constexpr int kTutorialSeca = 2;            // the value of "tutorial"
constexpr double kUpdatePeriod = 0.3;       // real seconds
constexpr double kAfterFirstPickUp = 0.33;  // game seconds
constexpr double kBeforeLastBubble = 1.4;   // real seconds
constexpr double kAtTheEnd = 14.5;          // real seconds
constexpr int kChainMove = 48;
constexpr int kLateBubbleMove = 52;
constexpr int kLastBubbleMove = 90;
constexpr const char* kMarkerName = "Anim(Clone)";
constexpr float kMarkerTilt = -90;  // as the rules' own marker

void Show(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

RegraSeca* SecaTutorial::Rules() const {
  return object().GetComponent<RegraSeca>();
}

void SecaTutorial::Start() {
  running_ = engine().preferences().GetInt(keys::kTutorial) == kTutorialSeca &&
             engine().preferences().GetInt(keys::kTipoJogo) == 1;
  if (running_) NewGame();
}

void SecaTutorial::NewGame() {
  veztutorial = 0;
  proxbal = 0;
  // Stopped first so that starting a new match does not leave two polls running side by side.
  StopRoutine("UpdateTutorial");
  StartRoutine(UpdateTutorial(), "UpdateTutorial");
  if (!balao.empty()) Show(balao[0], true);
  Show(panelFundo, true);
  proxbal = 1;
  // Every pit of the player is marked while the first bubble speaks.
  if (RegraSeca* rules = Rules(); rules && rules->pojo.build) {
    for (int pit = 0; pit < 6; ++pit) {
      engine::SceneObject* target = engine().Find("0-" + std::to_string(pit));
      if (!target) continue;
      engine::SceneObject& marker = engine().Instantiate(rules->pojo);
      marker.SetWorldPosition(target->WorldPosition());
      marker.SetWorldRotation(engine::Quat::Euler(kMarkerTilt, 0, 0));
    }
  }
  Master::pdJogar = false;
}

void SecaTutorial::DestroyAnim() {
  Show(panelFundo, false);
  engine().ForEachObject([](engine::SceneObject& o) {
    if (o.name() == kMarkerName && !o.destroyPending()) o.Destroy();
  });
  // Cleared along with the markers so that it cannot be left pointing at a destroyed one.
  RegraSeca::posjogClone = nullptr;
  Tutorial(sequencia[0]);
}

void SecaTutorial::changeBalao() {
  Show(panelFundo, false);
  bubble = BubblesRemain() ? balao[static_cast<std::size_t>(proxbal)] : nullptr;
}

void SecaTutorial::ChangeScale() {
  // Swaps 1 and 0, so each pause needs exactly one more call to resume.
  engine().SetTimeScale(1 - engine().timeScale());
  Show(panelFundo, false);
}

void SecaTutorial::PdJogar() {
  if (RegraSeca* rules = Rules()) rules->PdJogar();
}

void SecaTutorial::Tutorial(int pit) {
  Master::sugestao = pit;
  if (Master::vez == 1) {
    veztutorial = 1;
    return;
  }
  if (RegraSeca* rules = Rules()) rules->SugestaoJogada(pit);
  Show(panelFundo, true);
}

void SecaTutorial::ShowTutorialCase() {
  Master::pdJogar = false;
  Show(bubble, true);
  ++proxbal;
  Show(panelFundo, true);
}

void SecaTutorial::PauseAndShow() {
  // ChangeScale hides the dimmer, so it has to run before ShowTutorialCase, which shows it again.
  ChangeScale();
  ShowTutorialCase();
}

engine::Routine SecaTutorial::UpdateTutorial() {
  while (true) {
    // Real time keeps the poll running while a bubble holds the time scale at 0.
    co_await engine::WaitForSecondsRealtime{kUpdatePeriod};
    if (Master::pdJogar && veztutorial == 1 && !Master::fim) {
      // Both flags drop before jogar is called, so a later poll does not play the same move again.
      veztutorial = 0;
      Master::pdJogar = false;
      if (RegraSeca* rules = Rules()) rules->jogar(1, Master::sugestao);
    }
  }
}

engine::Routine SecaTutorial::SeedsTaken() {
  if (!running_ || Master::iteracoes != 0 || proxbal != 1) co_return;
  co_await engine::WaitForSeconds{kAfterFirstPickUp};
  PauseAndShow();
}

void SecaTutorial::SeedsLeft(int inHand) {
  if (running_ && Master::iteracoes == kChainMove && inHand == 4 && BubblesRemain()) PauseAndShow();
}

engine::Routine SecaTutorial::LastSeed(int row, int mover) {
  // With nine bubbles, proxbal is 9 after the last one, past the end of casosbalao, so
  // BubblesRemain must be tested before the lookup.
  if (!running_ || row == mover || !BubblesRemain() ||
      Master::iteracoes != casosbalao[static_cast<std::size_t>(proxbal)]) {
    co_return;
  }
  // Moves 0 and 48 get their bubbles from SeedsTaken, SeedsLeft and ChainTest instead.
  if (Master::iteracoes == 0 || Master::iteracoes == kChainMove) co_return;
  if (Master::iteracoes == kLastBubbleMove) co_await engine::WaitForSecondsRealtime{kBeforeLastBubble};
  PauseAndShow();
}

void SecaTutorial::ChainTest(int tested) {
  if (running_ && Master::iteracoes == kChainMove && tested == 2 && BubblesRemain()) PauseAndShow();
}

engine::Routine SecaTutorial::AfterMove() {
  if (!running_) co_return;
  const int next = Master::iteracoes;
  if (next < static_cast<int>(sequencia.size())) {
    Tutorial(sequencia[static_cast<std::size_t>(next)]);
    // Tutorial shows the dimmer when the player is to move; here it comes off again. This has to
    // stay ahead of ShowTutorialCase below, or the bubble of move 52 would lose its dimmer.
    Show(panelFundo, false);
  }
  if (next == kLateBubbleMove) ShowTutorialCase();
  if (next == static_cast<int>(sequencia.size())) co_await engine::WaitForSecondsRealtime{kAtTheEnd};
}

}  // namespace tabuleiro
