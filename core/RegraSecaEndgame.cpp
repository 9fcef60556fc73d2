// The checks after a Seca move (already won, already lost, repetition) and the endings the
// players choose.
#include <algorithm>
#include <string>

#include "core/Master.h"
#include "core/MatchRecorder.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "ingame/CanvasInGame.h"
#include "online/JogabilidadeOnline.h"
#include "opponents/SecaPositionKey.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {
namespace {

constexpr int kSeeds = 48;
constexpr int kSecured = 25;           // more than half of the seeds
constexpr int kMostSeedsForLoop = 17;  // repetitions are looked for from here down
constexpr double kClearDelay = 0.3;    // game seconds after a match start

// A panel asks only while the player could touch a pit and the match is still on. Online the
// checks run before the turn is handed over and input opens, so there they ask while the match
// is on.
bool MayOffer() {
  return (Master::pdJogar || Master::multiplayerstatic) && !Master::terminou && !Master::fim;
}

bool TwoPlayersOnDevice() {
  const engine::SceneObject* holder = RegraSeca::ModalidadeStatic;
  const preferences::Preferences* prefs = holder ? holder->engine().services().preferences : nullptr;
  return prefs && prefs->GetInt(keys::kNumPlayer) == 1;
}

void Show(engine::SceneObject* panel) {
  if (panel) panel->SetActive(true);
}

}  // namespace

void RegraSeca::JaGanhou(int pl) {
  Master::jaganhou = false;
  if (Master::numPedras[pl] < kSecured) return;
  Master::jaganhou = true;
  if (!showPanelWin) {
    Master::jaganhou = false;
    return;
  }
  if (MayOffer()) {
    Master::pdJogar = false;
    Show(panelMsmWinStatic);
    showPanelWin = false;
  }
}

void RegraSeca::JaPerdeu(int pl) {
  Master::japerdeu = false;
  if (Master::numPedras[1 - pl] < kSecured || (pl != 0 && !TwoPlayersOnDevice())) return;
  Master::japerdeu = true;
  if (showPanelLose && MayOffer()) {
    Master::pdJogar = false;
    Show(panelMsmLoseStatic);
    showPanelLose = false;
  }
}

void RegraSeca::VerificaLoop() {
  if (totaloru() > kMostSeedsForLoop) return;
  if (Loop()) {
    Master::jaganhou = Master::japerdeu = false;
    if (primeiroloop && MayOffer()) {
      primeiroloop = false;
      Master::pdJogar = false;
      if (CanvasInGame* canvas = Canvas()) canvas->ShowPanelLoop(1, true);
    }
    loop = true;
    if (!Multiplayer && buttonLoop) buttonLoop->SetActive(true);
  } else {
    loop = false;
    if (!Multiplayer && buttonLoop) buttonLoop->SetActive(false);
  }
}

bool RegraSeca::Loop() {
  const int a = totjog(Master::vez);
  const int b = totjog(1 - Master::vez);
  const int seedsRow0 = totaldeumlado(0);
  if ((a - b == 0 || a - b == 1) && seedsRow0 == totaldeumlado(1) && seedsRow0 == 1) return true;
  if (a < 2 || b < 2) return false;
  return VerifyLoopCase();
}

std::string RegraSeca::boardState() const {
  return SecaPositionKey::Text(Master::numOru);
}

void RegraSeca::RegisterPossibleLoopCase() {
  possibleloopcases.push_back(boardState());
}

bool RegraSeca::VerifyLoopCase() {
  const std::string key = boardState();
  if (std::find(possibleloopcases.begin(), possibleloopcases.end(), key) != possibleloopcases.end())
    return true;
  possibleloopcases.push_back(key);
  return false;
}

engine::Routine RegraSeca::ClearPossibleLoopCases() {
  co_await engine::WaitForSeconds{kClearDelay};
  possibleloopcases.clear();
}

void RegraSeca::NoteEndedByChoice() {
  if (auto* recorder = engine().FindComponent<MatchRecorder>()) recorder->EndedByChoice();
}

void RegraSeca::GiveUpSeeds() {
  if (Master::fim) return;  // the result is counted once
  if (Multiplayer) {
    // Both devices end the match when the relay hands the give-up back.
    if (auto* online = online::JogabilidadeOnline::Of(engine())) online->sendVariavelUpdate("giveup", 1);
    return;
  }
  NoteEndedByChoice();
  Master::somaPlayer1 = Master::numPedras[0];
  Master::somaPlayer2 = kSeeds - Master::somaPlayer1;
  Master::Cover();
}

void RegraSeca::TerminarLoop() {
  if (Master::fim) return;  // the result is counted once
  engine().SetTimeScale(1);
  NoteEndedByChoice();
  Master::escolheterminar = true;
  Master::PontuacaoTotal();
}

void RegraSeca::PdJogar() {
  if (!Master::fim) Master::pdJogar = true;
}

void RegraSeca::CantPlay() {
  Master::pdJogar = false;
}

void RegraSeca::FinalizarFogoFalso() {
  if (!fogfals || Master::terminou) return;  // the result is counted once
  Master::terminou = true;
  Master::vez = 1 - Master::vez;
  Master::PontuacaoTotal();
}

}  // namespace tabuleiro
