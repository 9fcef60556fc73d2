// The ends of an online match that one side cannot see for itself (absence, leaving, a lost
// connection, giving up, ending a repetition by agreement), the stakes and the rematch.
#include <string>

#include "backend/QueryManager.h"
#include "core/ManagerPiece.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "core/StoredValue.h"
#include "online/JogabilidadeOnline.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::online {

using engine::Routine;

namespace {

constexpr int kSeeds = 48;
constexpr double kToleranceTick = 1;      // real seconds
constexpr double kLoopWatchPeriod = 1.5;  // real seconds
constexpr int kLoopMovesToEnd = 20;       // moves after a refusal before a repetition ends the match
constexpr double kRestartDelay = 1.5;     // real seconds
// Repetition panels of CanvasInGame.PanelLoop.
constexpr int kLoopRefused = 0, kLoopRequest = 2;

int Stored(engine::Engine& engine, std::string_view key) {
  return ReadStoredInt(engine, key, stored::kCount);
}

}  // namespace

// `total` is this player's, and the opponent gets the rest of the 48: 30 gives 30 to 18. Cover
// comes last, after the flags and both totals are set.
void JogabilidadeOnline::EndWithTotal(int total) {
  if (_master) _master->StopInvoke();
  Master::fim = true;
  Master::pdJogar = false;
  Master::somaPlayer1 = total;
  Master::somaPlayer2 = kSeeds - total;
  Master::Cover();
}

void JogabilidadeOnline::EndOpponentGone() {
  const int mine = Master::numPedras[0], theirs = Master::numPedras[1];
  // A count of 14 to 10 gives 48 - 10 = 38 to 10. At 8 to 10 neither limit is passed and the
  // result is a fixed 30 to 18. At 5 to 25 the opponent stays ahead, 23 to 25.
  EndWithTotal(mine > 11 || theirs > 23 ? kSeeds - theirs : 30);
}

Routine JogabilidadeOnline::Tolerancia() {
  while (true) {
    co_await engine::WaitForSecondsRealtime{kToleranceTick};
    // Both counters go down by one a tick, and the tick that finds either at 0 ends the match.
    // From full counters that is the 31st.
    if (tolerancia > 0 && toleranciatotal > 0) {
      --tolerancia;
      --toleranciatotal;
      continue;
    }
    if (!Running()) co_return;
    // Must come before the message, which reads somaPlayer1. If this leaves 38 here, the message
    // carries 48 - 38 = 10, the absent player's own total.
    EndOpponentGone();
    // The absent device ends the match with the same result when it comes back.
    sendVariavelUpdate("pedradversa", kSeeds - Master::somaPlayer1);
    co_return;
  }
}

void JogabilidadeOnline::OnOpponentLeft() {
  const bool running = Running();
  SairdaSala();
  if (running) EndOpponentGone();
}

void JogabilidadeOnline::OnConnectionLost(const multiplayer::Event& event) {
  engine().log().Write("Perda De coneccao  Causa " + event.message);
  if (Running()) {
    const int mine = Master::numPedras[0], theirs = Master::numPedras[1];
    // Mirrors EndOpponentGone, so both devices reach the same result without a message. Where the
    // other device counts 14 to 10 for itself, this one ends 10 to 38; the fixed case is 18 to 30
    // here.
    EndWithTotal(theirs > 11 || mine > 23 ? mine : 18);
  }
  if (connection) connection->RemoveAllEventListeners();
}

// Ends nothing on this device. `pedradver` is the total the opponent's device takes as its own, if
// its match is still running.
void JogabilidadeOnline::TerminarJogo(int pedradver) {
  sendVariavelUpdate("pedradversa", pedradver);
}

// --- Ending a repeating position by agreement.

void JogabilidadeOnline::RequestEndLoop(int valor) {
  // 2 asks to end, 3 agrees and 0 refuses. After a 2 nothing more happens on this side until the
  // answer arrives in OnRequestEndLoop.
  sendVariavelUpdate("requestendloop", valor);
  if (valor == 3) {
    Master::escolheterminar = true;
    if (_master) _master->StopInvoke();
    Master::PontuacaoTotal();
  } else if (valor == 0) {
    jogparloop = Master::iteracoes;
    StartRoutine(WatchRefusedLoop(), "WatchRefusedLoop");
  }
}

void JogabilidadeOnline::OnRequestEndLoop(int value) {
  CanvasInGame* canvas = Canvas();
  switch (value) {
    case 2:
      if (Master::fim) return;
      RegraSeca::primeiroloop = false;
      Master::pdJogar = false;
      if (canvas) canvas->ShowPanelLoop(kLoopRequest, true);
      return;
    case 3:
      if (Master::fim) return;
      if (_master) _master->StopInvoke();
      Master::pdJogar = false;
      Master::escolheterminar = true;
      Master::PontuacaoTotal();
      return;
    case 0:
      Master::pdJogar = false;
      if (canvas) canvas->ShowPanelLoop(kLoopRefused, true);
      jogparloop = Master::iteracoes;
      StartRoutine(WatchRefusedLoop(), "WatchRefusedLoop");
      return;
    default:
      return;
  }
}

Routine JogabilidadeOnline::WatchRefusedLoop() {
  while (!Master::fim) {
    co_await engine::WaitForSecondsRealtime{kLoopWatchPeriod};
    // With jogparloop at 30, an iteracoes of 50 is not enough and 51 is. Master::fim is tested
    // again because the match may have ended during the wait.
    if (Master::iteracoes - jogparloop > kLoopMovesToEnd && RegraSeca::loop && !Master::fim) {
      Master::escolheterminar = true;
      if (_master) _master->StopInvoke();
      Master::PontuacaoTotal();
    }
  }
}

// --- Stakes and the rematch.

void JogabilidadeOnline::DescontarAposta() {
  preferences::Preferences& prefs = engine().preferences();
  const int aposta = Stored(engine(), keys::kAposta);
  // With 500 coins and a stake of 100, 400 is stored, while QueryManager gets the change, -100,
  // and not the new balance.
  prefs.SetInt(keys::kMoeda, Stored(engine(), keys::kMoeda) - aposta);
  if (auto* query = QueryObject ? QueryObject->GetComponent<QueryManager>() : nullptr)
    query->SetPlayerMoeda(-aposta);
}

void JogabilidadeOnline::SendRevenge() {
  if (revengealreadysent || !Master::fim) return;
  if (Stored(engine(), keys::kMoeda) < Stored(engine(), keys::kAposta)) {
    if (panelMoedaInsufNoAds) panelMoedaInsufNoAds->SetActive(true);
    return;
  }
  // Set only after the coin check, so an attempt without enough coins can be repeated. Restart
  // clears it for the next match.
  revengealreadysent = true;
  engine().preferences().SetInt(keys::kRestart, 1);
  sendVariavelUpdate("revenge", 1);
}

void JogabilidadeOnline::OnRevenge(int value) {
  // A rematch follows a match that is over.
  if (!Master::fim) return;
  switch (value) {
    case 1:
      if (Stored(engine(), keys::kMoeda) < Stored(engine(), keys::kAposta)) {
        // Short of coins, this side declines by itself and the request panel is not shown.
        RevengeNo();
      } else if (panelRevenge) {
        panelRevenge->SetActive(true);
      }
      return;
    case 2:
      engine().SetTimeScale(1);
      // When both players asked and both agreed, the 2 can arrive while Restart already runs here.
      // A second run would take the stake twice.
      if (!IsRunning("Restart")) StartRoutine(Restart(), "Restart");
      return;
    case 3:
      if (panelNoRevenge) panelNoRevenge->SetActive(true);
      return;
    default:
      return;
  }
}

void JogabilidadeOnline::RevengeYes() {
  engine().SetTimeScale(1);
  if (panelRevenge) panelRevenge->SetActive(false);
  sendVariavelUpdate("revenge", 2);
  // OnOwnVariable does nothing with "revenge", so the rematch has to be started here directly.
  if (!IsRunning("Restart")) StartRoutine(Restart(), "Restart");
}

void JogabilidadeOnline::RevengeNo() {
  engine().SetTimeScale(1);
  sendVariavelUpdate("revenge", 3);
  if (panelRevenge) panelRevenge->SetActive(false);
}

void JogabilidadeOnline::ClosedNoRevenge() {
  if (panelNoRevenge) panelNoRevenge->SetActive(false);
}

void JogabilidadeOnline::SendPedido() {
  sendVariavelUpdate("pedidoamizade", 1);
}

void JogabilidadeOnline::AceitarPedido() {
  sendVariavelUpdate("pedidoaceite", 1);
}

Routine JogabilidadeOnline::Restart() {
  co_await engine::WaitForSecondsRealtime{kRestartDelay};
  // Left running from the last match, either routine could end the new one: the watch by its old
  // count, the countdown by the old absence.
  StopRoutine("WatchRefusedLoop");
  StopRoutine("Tolerancia");
  // A fresh board, the same first player as the last match, and the stake taken again.
  if (_master) _master->InicializarCampo();
  Master::somaPlayer1 = Master::somaPlayer2 = 0;
  revengealreadysent = false;
  engine().preferences().SetInt(keys::kVez, Master::vez);
  if (auto* pieces = _master ? _master->object().GetComponent<ManagerPiece>() : nullptr)
    pieces->ResetSementes();
  tolerancia = kTolerancia;
  toleranciatotal = kToleranciaTotal;
  if (Variant() == 2) {
    if (auto* nuvi = ModalidadeObject ? ModalidadeObject->GetComponent<RulesNuvi>() : nullptr)
      nuvi->NewGame();
  }
  SwitchVez(Master::vez);
  // Both may have asked: the other's request, agreed to over there, is answered by this match.
  if (panelRevenge) panelRevenge->SetActive(false);
  if (CanvasInGame* canvas = Canvas()) canvas->SetTelaFinal();
  // jamandei stays up after the first match, so OnMatchData does not run again and the stake has
  // to be taken here.
  DescontarAposta();
}

}  // namespace tabuleiro::online
