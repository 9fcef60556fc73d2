// The end of a match: final totals, winner, local counters, and online points, levels and coins.
#include <algorithm>
#include <string>

#include "backend/QueryManager.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "core/SecaSowing.h"
#include "ingame/CanvasInGame.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {
namespace {

constexpr int kSeeds = 48;
constexpr int kFirstThreshold = 12;
constexpr float kThresholdGrowth = 1.5f;
constexpr int kMaxPoints = 64;

QueryManager* Query() {
  return Master::queryStatic ? Master::queryStatic->GetComponent<QueryManager>() : nullptr;
}

int NextThreshold(int threshold) {
  return static_cast<int>(static_cast<float>(threshold) * kThresholdGrowth);
}

// Base points of an online win by the winner's total.
int BasePoints(int total) {
  if (total <= 35) return 2;
  if (total <= 42) return 7;
  if (total <= 46) return 16;
  return 32;
}

void ShowResult() {
  if (auto* canvas = Master::CanvasStatic ? Master::CanvasStatic->GetComponent<CanvasInGame>() : nullptr)
    canvas->TelaResultado();
}

}  // namespace

void Master::PontuacaoTotal() {
  preferences::Preferences* prefs = Store();
  const int tipo = prefs ? prefs->GetInt(keys::kTipoJogo) : 0;
  somaPlayer1 = somaPlayer2 = 0;
  if (tipo == 1 && prefs && prefs->GetInt(keys::kTutorial) == 0 && ModalidadeStatic) {
    if (auto* ai = ModalidadeStatic->GetComponent<AiSecaMedio>()) ai->JsonConverter();
  }
  if (!escolheterminar && RegraSeca::fogfals) {
    // The false-firing player keeps what they had captured before that move; the count runs with
    // the turn already passed to the other player.
    const int kept = RegraSeca::pontofalso;
    somaPlayer1 = vez == 1 ? kept : kSeeds - kept;
    somaPlayer2 = kSeeds - somaPlayer1;
  } else if (escolheterminar && (jaganhou || japerdeu)) {
    if (vez == 0) {
      somaPlayer1 = numPedras[0];
      somaPlayer2 = kSeeds - somaPlayer1;
    } else {
      somaPlayer2 = numPedras[1];
      somaPlayer1 = kSeeds - somaPlayer2;
    }
  } else {
    // Nuvi keeps its own board, so only the captured seeds count there.
    const bool boardCounts = tipo != 2;
    somaPlayer1 = (boardCounts ? SecaSowing::totaldeumlado(numOru, 0) : 0) + numPedras[0];
    somaPlayer2 = (boardCounts ? SecaSowing::totaldeumlado(numOru, 1) : 0) + numPedras[1];
  }
  Vencedor();
  fim = true;
  ShowResult();
  if (!multiplayerstatic) {
    if (QueryManager* query = Query()) {
      query->SetJogoCompleto(1);
      query->CallOneMoreGame();
    }
  }
}

void Master::Cover() {
  Vencedor();
  fim = true;
  ShowResult();
  preferences::Preferences* prefs = Store();
  if (prefs && prefs->GetInt(keys::kTutorial) != 0) prefs->SetInt(keys::kPrimeiroTutorial, 0);
}

void Master::Vencedor() {
  preferences::Preferences* prefs = Store();
  if (!prefs) return;
  if (multiplayerstatic) {
    if (somaPlayer1 > somaPlayer2) Pontos();
    Finalizar();
  }
  const int tipo = prefs->GetInt(keys::kTipoJogo);
  const bool againstDevice = prefs->GetInt(keys::kNumPlayer) == 0;
  auto count = [&](std::string_view word) {
    const std::string key = keys::LocalResult(word, tipo);
    prefs->SetInt(key, prefs->GetInt(key) + 1);
  };
  if (somaPlayer1 > somaPlayer2) {
    prefs->SetInt(keys::kFirstPlayer, 0);
    if (againstDevice) count(keys::kVitoria);
  } else if (somaPlayer1 < somaPlayer2) {
    if (againstDevice) count(keys::kDerrota);
    prefs->SetInt(keys::kFirstPlayer, 1);
  } else if (againstDevice) {
    count(keys::kEmpate);
  }
}

void Master::Finalizar() {
  preferences::Preferences* prefs = Store();
  if (!prefs) return;
  const int moeda = prefs->GetInt(keys::kMoeda);
  const int aposta = prefs->GetInt(keys::kAposta);
  const int tipo = prefs->GetInt(keys::kTipoJogo);
  if (engine::Engine* e = SceneEngine())
    e->log().Write("Moeda: " + std::to_string(moeda) + " aposta: " + std::to_string(aposta));
  QueryManager* query = Query();
  if (somaPlayer1 > somaPlayer2) {
    prefs->SetInt(keys::kMoeda, moeda + 2 * aposta);
    if (query) {
      query->SetJogoCompleto(1);
      query->CallOneMoreGame();
      query->SetPlayerMoeda(2 * aposta);
      query->SetPlayerModali(tipo, std::string(keys::kVitoria), 1);
    }
  } else if (somaPlayer1 == somaPlayer2) {
    prefs->SetInt(keys::kMoeda, moeda + aposta);
    if (query) {
      query->SetJogoCompleto(1);
      query->SetPlayerMoeda(aposta);
      // Only the device whose turn it was reports the draw, so that it is counted once.
      if (vez == 0) {
        query->CallOneMoreGame();
        query->SetPlayerModali(tipo, std::string(keys::kEmpate), 1);
      }
    }
  }
}

void Master::Pontos() {
  preferences::Preferences* prefs = Store();
  if (!prefs) return;
  const int tipo = prefs->GetInt(keys::kTipoJogo);
  SetPontoProxLev(tipo);
  int points = BasePoints(somaPlayer1);
  const int opponentLevel = prefs->GetInt(keys::kLevelAdversario);
  const int level = prefs->GetInt(keys::PerVariant(keys::kLevel, tipo));
  if (opponentLevel > level + 1) points *= opponentLevel - level;
  points = std::min(points, kMaxPoints);
  if (QueryManager* query = Query()) query->SetPlayerModali(tipo, std::string(keys::kPontos), points);
  const std::string pontosKey = keys::PerVariant(keys::kPontos, tipo);
  prefs->SetInt(pontosKey, prefs->GetInt(pontosKey) + points);
  Level();
}

void Master::Level() {
  preferences::Preferences* prefs = Store();
  if (!prefs) return;
  const int tipo = prefs->GetInt(keys::kTipoJogo);
  const std::string levelKey = keys::PerVariant(keys::kLevel, tipo);
  const std::string thresholdKey = keys::PerVariant(keys::kPontoLevel, tipo);
  const int level = prefs->GetInt(levelKey);
  const int pontos = prefs->GetInt(keys::PerVariant(keys::kPontos, tipo));
  int threshold = prefs->GetInt(thresholdKey);
  if (pontos < threshold) return;
  int gained = 0;
  // A threshold of 0 or less would never grow; the ladder starts at its first step then.
  while (threshold <= pontos && threshold > 0) {
    prefs->SetInt(thresholdKey, threshold);
    prefs->SetInt(levelKey, level + gained + 1);
    threshold = PontoProxLevel(level + gained + 1);
    ++gained;
  }
  if (gained > 0) {
    if (QueryManager* query = Query()) query->SetPlayerModali(tipo, std::string(keys::kLevel), gained);
  }
}

int Master::PontoProxLevel(int level) {
  if (level == 1) return kFirstThreshold;
  preferences::Preferences* prefs = Store();
  if (!prefs) return 0;
  return NextThreshold(prefs->GetInt(keys::PerVariant(keys::kPontoLevel, prefs->GetInt(keys::kTipoJogo))));
}

void Master::SetPontoProxLev(int tipo) {
  preferences::Preferences* prefs = Store();
  if (!prefs) return;
  const int pontos = prefs->GetInt(keys::PerVariant(keys::kPontos, tipo));
  int threshold = kFirstThreshold;
  while (threshold <= pontos) threshold = NextThreshold(threshold);
  prefs->SetInt(keys::PerVariant(keys::kPontoLevel, tipo), threshold);
}

}  // namespace tabuleiro
