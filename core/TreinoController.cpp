/*
 * Plays Seca matches one after another, one move for each run of WaitPlayAI. A run waits a frame,
 * has the opponent search and calls MoverPedras, which goes on through AfterMove, DefinirVez and
 * FogoFalso and starts the next run. Board, turn and end flags live in Master. A finished match
 * only sets Master::fim; the following run sees it and calls InicializarCampo. Play stops when the
 * object has no AiSecaMedio.
 */
#include "core/TreinoController.h"

#include <string>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "core/SecaSowing.h"
#include "core/StoredValue.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

using engine::Routine;

int TreinoController::somaPlayer1 = 0;
int TreinoController::somaPlayer2 = 0;
int TreinoController::pontofalso = 0;

namespace {

constexpr int kSeeds = 48;
constexpr const char* kTurnRoutine = "WaitPlayAI";

}  // namespace

void TreinoController::Start() {
  InicializarCampo();
}

AiSecaMedio* TreinoController::Opponent() const {
  return object().GetComponent<AiSecaMedio>();
}

void TreinoController::InicializarCampo() {
  Master::terminou = false;
  Master::fim = false;
  if (AiSecaMedio* ai = Opponent()) ai->ResetGameHeuristica();
  // A stray stored turn means the local player, so the board is never indexed by it.
  Master::vez = ReadStoredInt(engine(), keys::kFirstPlayer, stored::kFirstPlayer);
  Master::iteracoes = 0;
  for (auto& row : Master::numOru)
    for (int& pit : row) pit = 4;
  Master::numPedras[0] = Master::numPedras[1] = 0;
  Master::cloneArrayInicial();
  Master::VerifiCamposNotNull();
  StartRoutine(WaitPlayAI(), kTurnRoutine);
}

Routine TreinoController::WaitPlayAI() {
  // The wait also breaks the call chain, since MoverPedras and InicializarCampo both start this
  // routine anew from inside it.
  co_await engine::NextFrame{};
  // Tested between moves: a match that ends on move 120 itself already has fim set and is not
  // counted as abandoned.
  if (Master::fim || Master::iteracoes >= kMaxMoves) {
    if (!Master::fim) {
      engine().log().Write("Training match abandoned after " + std::to_string(Master::iteracoes) +
                           " jogadas, captured " + std::to_string(Master::numPedras[0]) + " and " +
                           std::to_string(Master::numPedras[1]));
      ++abandonedMatches_;
    }
    InicializarCampo();
    co_return;
  }
  AiSecaMedio* ai = Opponent();
  if (!ai) {
    engine().log().Write("Training stopped: no Seca opponent on " + object().name());
    co_return;
  }
  // The opponent always searches as row 1, so player 0 is searched on the board seen from its side.
  if (Master::vez == 0) Master::TrocarLado();
  co_await ai->JogadaAI();
  // The search leaves its choice in the static idCampo, so it is read only after the await.
  MoverPedras(AiSecaMedio::idCampo, Master::vez);
}

void TreinoController::MoverPedras(int idCampo, int idPlayer) {
  fogfals = false;
  Master::sivez = idPlayer;
  if (idCampo < 0 || idCampo > 5 || idPlayer < 0 || idPlayer > 1) {
    engine().log().Write("IdCampo outofbounds: " + std::to_string(idCampo));
    // No move can be played: the match cannot go on, so it is given up like one at the move limit.
    Abandon();
    return;
  }
  Master::cloneArrayInicial();
  RegraSeca::SiMoverPedras(idCampo, idPlayer);
  if (Master::siFogoFalso(1 - idPlayer) != 0) {
    // Has to be read before VerificaGanho can add the seeds of this move.
    pontofalso = Master::numPedras[idPlayer];
    fogfals = true;
  }
  const SecaPit last = SecaSowing::Sow(Master::numOru, idCampo, idPlayer);
  if (last.row != idPlayer) VerificaGanho(last.row, last.pit);
  AfterMove();
}

void TreinoController::Abandon() {
  ++abandonedMatches_;
  InicializarCampo();
}

void TreinoController::VerificaGanho(int idAdversario, int i) {
  int& pit = Master::numOru[idAdversario][i];
  if (!SecaSowing::Capturable(pit)) return;
  // In a false fire the seeds go to the other player. vez still names the mover here, because the
  // turn passes only later, in AfterMove.
  Master::numPedras[fogfals ? 1 - Master::vez : Master::vez] += pit;
  pit = 0;
}

void TreinoController::AfterMove() {
  ++Master::iteracoes;
  Master::cloneArrayInicial();
  Master::VerifiCamposNotNull();
  DefinirVez();
  engine().preferences().SetInt(keys::kVez, Master::vez);
  StartRoutine(WaitPlayAI(), kTurnRoutine);
}

void TreinoController::DefinirVez() {
  Master::PassTurn();
  FogoFalso();
}

void TreinoController::FogoFalso() {
  if (Master::terminou) return;
  // vez is now the player about to move. The match ends when that player's row is empty, or when
  // the other row is empty and no pit of this one can reach it.
  if (Master::CampoVazio(Master::vez) ||
      (Master::CampoVazio(1 - Master::vez) && !RegraSeca::podepassar(Master::vez))) {
    Master::terminou = true;
    PontuacaoTotal();
  }
}

void TreinoController::PontuacaoTotal() {
  if (fogfals) {
    // The false-firing player keeps what they had before that move; the turn has already passed to
    // the other player.
    somaPlayer1 = Master::vez == 1 ? pontofalso : kSeeds - pontofalso;
    // If player 1 false-fires while holding 10 seeds, vez is 0 here and the totals become 38 and
    // 10.
    somaPlayer2 = kSeeds - somaPlayer1;
  } else {
    somaPlayer1 = SecaSowing::totaldeumlado(Master::numOru, 0) + Master::numPedras[0];
    somaPlayer2 = SecaSowing::totaldeumlado(Master::numOru, 1) + Master::numPedras[1];
  }
  engine().log().Write("Player 1: " + std::to_string(somaPlayer1) + " Player 2: " +
                       std::to_string(somaPlayer2) + " em " + std::to_string(Master::iteracoes) + " jogadas");
  Vencedor();
  Master::fim = true;
  ++finishedMatches_;
}

void TreinoController::Vencedor() {
  // A draw leaves the key alone, so the next match opens with the same player.
  if (somaPlayer1 == somaPlayer2) return;
  engine().preferences().SetInt(keys::kFirstPlayer, somaPlayer1 > somaPlayer2 ? 0 : 1);
}

}  // namespace tabuleiro
