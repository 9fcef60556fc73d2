// The end of a match: final totals, winner, local counters, and online points, levels and coins.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "backend/QueryManager.h"
#include "core/Master.h"
#include "core/MatchRecorder.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "core/Saturating.h"
#include "core/SecaSowing.h"
#include "core/StoredValue.h"
#include "ingame/CanvasInGame.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {
namespace {

constexpr int kSeeds = 48;
// The level ladder starts at 12 points, and each later step is the one before times 1.5 with the
// fraction dropped: 12, 18, 27, 40, 60, 90.
constexpr int kFirstThreshold = 12;
constexpr float kThresholdGrowth = 1.5f;
constexpr int kMaxPoints = 64;

QueryManager* Query() {
  return Master::queryStatic ? Master::queryStatic->GetComponent<QueryManager>() : nullptr;
}

constexpr int kTopThreshold = std::numeric_limits<int>::max();

// Held at the top of int: a tampered threshold must not overflow the ladder.
int NextThreshold(int threshold) {
  // The limit turned into a float is exactly 2147483648, one above the largest int, so a product
  // that gets as far as the cast is below it and fits. A threshold of 27 gives 40.5 and so 40.
  const float next = static_cast<float>(threshold) * kThresholdGrowth;
  return next >= static_cast<float>(kTopThreshold) ? kTopThreshold : static_cast<int>(next);
}

int StoredVariant(const preferences::Preferences& prefs, engine::Log& log) {
  return ReadStoredInt(prefs, log, keys::kTipoJogo, stored::kVariant);
}

// Base points of an online win by the winner's total.
int BasePoints(int total) {
  // The bounds are inclusive: a total of 35 earns 2, 36 earns 7, 43 earns 16, and 47 or more earns
  // 32.
  if (total <= 35) return 2;
  if (total <= 42) return 7;
  if (total <= 46) return 16;
  return 32;
}

// The result screen, and the match's record kept.
void ShowResult(engine::Engine* engine) {
  // The totals must be set by now, since MatchOver copies somaPlayer1 and somaPlayer2 into the
  // record. An absent interface or recorder is passed over.
  if (auto* canvas = Master::CanvasStatic ? Master::CanvasStatic->GetComponent<CanvasInGame>() : nullptr)
    canvas->TelaResultado();
  if (auto* recorder = engine ? engine->FindComponent<MatchRecorder>() : nullptr) recorder->MatchOver();
}

}  // namespace

// Settles the totals by one of three counts and leaves them in the class-wide fields, where
// Vencedor, and after it the recorder behind ShowResult, read them. That is why the count comes
// first.
void Master::PontuacaoTotal() {
  preferences::Preferences* prefs = Store();
  // A store from Store() is taken as proof that SceneEngine() is not null; the methods below rely
  // on the same after their early return.
  const int tipo = prefs ? StoredVariant(*prefs, SceneEngine()->log()) : 0;
  somaPlayer1 = somaPlayer2 = 0;
  if (tipo == 1 && prefs && prefs->GetInt(keys::kTutorial) == 0 && ModalidadeStatic) {
    if (auto* ai = ModalidadeStatic->GetComponent<AiSecaMedio>()) ai->JsonConverter();
  }
  if (!escolheterminar && RegraSeca::fogfals) {
    // The false-firing player keeps what they had captured before that move; the count runs with
    // the turn already passed to the other player.
    const int kept = RegraSeca::pontofalso;
    // With vez at 1 the false fire was player 0's: if they had kept 10 seeds, the totals are 10
    // and 38. With vez at 0 they are 38 and 10.
    somaPlayer1 = vez == 1 ? kept : kSeeds - kept;
    somaPlayer2 = kSeeds - somaPlayer1;
  } else if (escolheterminar && (jaganhou || japerdeu)) {
    // In a decided match ended early, the player to move gets their captures alone and the other
    // player the rest of the 48, seeds on the board included. With vez at 0 and 26 captured, the
    // totals are 26 and 22.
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
  ShowResult(SceneEngine());
  // Online matches report from Finalizar, reached through Vencedor; without this test an online
  // win would call CallOneMoreGame twice.
  if (!multiplayerstatic) {
    if (QueryManager* query = Query()) {
      query->SetJogoCompleto(1);
      query->CallOneMoreGame();
    }
  }
}

// Ends a match whose totals the caller has already put in somaPlayer1 and somaPlayer2; unlike
// PontuacaoTotal, it counts nothing itself.
void Master::Cover() {
  Vencedor();
  fim = true;
  ShowResult(SceneEngine());
  preferences::Preferences* prefs = Store();
  if (prefs && prefs->GetInt(keys::kTutorial) != 0) prefs->SetInt(keys::kPrimeiroTutorial, 0);
}

// Each call with a store can add to a counter and, online, pay points and coins, so a match must
// pass through here once. A draw leaves the stored first player as it was.
void Master::Vencedor() {
  preferences::Preferences* prefs = Store();
  if (!prefs) return;
  engine::Log& log = SceneEngine()->log();
  if (multiplayerstatic) {
    if (somaPlayer1 > somaPlayer2) Pontos();
    Finalizar();
  }
  const int tipo = StoredVariant(*prefs, log);
  const bool againstDevice = ReadStoredInt(*prefs, log, keys::kNumPlayer, stored::kOpponent) == 0;
  auto count = [&](std::string_view word) {
    const std::string key = keys::LocalResult(word, tipo);
    prefs->SetInt(key, SaturatingAdd(ReadStoredInt(*prefs, log, key, stored::kCount), 1));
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
  engine::Log& log = SceneEngine()->log();
  const int moeda = ReadStoredInt(*prefs, log, keys::kMoeda, stored::kCount);
  const int aposta = ReadStoredInt(*prefs, log, keys::kAposta, stored::kCount);
  const int tipo = StoredVariant(*prefs, log);
  log.Write("Moeda: " + std::to_string(moeda) + " aposta: " + std::to_string(aposta));
  QueryManager* query = Query();
  if (somaPlayer1 > somaPlayer2) {
    // A win pays twice the bet, a draw pays it once, and a loss writes nothing. With 100 coins and
    // a bet of 50, a win leaves 200 and a draw 150. SetPlayerMoeda is given the amount added, not
    // the new balance.
    const int payout = SaturatingAdd(aposta, aposta);
    prefs->SetInt(keys::kMoeda, SaturatingAdd(moeda, payout));
    if (query) {
      query->SetJogoCompleto(1);
      query->CallOneMoreGame();
      query->SetPlayerMoeda(payout);
      query->SetPlayerModali(tipo, std::string(keys::kVitoria), 1);
    }
  } else if (somaPlayer1 == somaPlayer2) {
    prefs->SetInt(keys::kMoeda, SaturatingAdd(moeda, aposta));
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
  engine::Log& log = SceneEngine()->log();
  const int tipo = StoredVariant(*prefs, log);
  // Level leaves the last threshold crossed in the store, not the next one. Rebuilding it from the
  // points held before this win keeps Level from counting that step a second time.
  SetPontoProxLev(tipo);
  std::int64_t points = BasePoints(somaPlayer1);
  const std::int64_t opponentLevel = ReadStoredInt(*prefs, log, keys::kLevelAdversario, stored::kCount);
  const std::int64_t level = ReadStoredInt(*prefs, log, keys::PerVariant(keys::kLevel, tipo), stored::kCount);
  // An opponent two or more levels above multiplies the points by the gap: level 2 against 5 turns
  // 7 into 21, while 32 would become 96 and is held at 64. The product is taken in 64 bits so that
  // a huge stored level cannot overflow before the cap.
  if (opponentLevel > level + 1)
    points = std::min<std::int64_t>(points * (opponentLevel - level), kMaxPoints);
  const int earned = static_cast<int>(points);
  if (QueryManager* query = Query()) query->SetPlayerModali(tipo, std::string(keys::kPontos), earned);
  const std::string pontosKey = keys::PerVariant(keys::kPontos, tipo);
  prefs->SetInt(pontosKey, SaturatingAdd(ReadStoredInt(*prefs, log, pontosKey, stored::kCount), earned));
  Level();
}

void Master::Level() {
  preferences::Preferences* prefs = Store();
  if (!prefs) return;
  engine::Log& log = SceneEngine()->log();
  const int tipo = StoredVariant(*prefs, log);
  const std::string levelKey = keys::PerVariant(keys::kLevel, tipo);
  const std::string thresholdKey = keys::PerVariant(keys::kPontoLevel, tipo);
  const int level = ReadStoredInt(*prefs, log, levelKey, stored::kCount);
  const int pontos = ReadStoredInt(*prefs, log, keys::PerVariant(keys::kPontos, tipo), stored::kCount);
  int threshold = ReadStoredInt(*prefs, log, thresholdKey, stored::kCount);
  if (pontos < threshold) return;
  int gained = 0;
  // A threshold of 0 would never grow; the ladder starts at its first step then. Past level 1 a
  // ladder that stops growing (a tampered threshold of 1, or the top of int) ends the climb.
  while (threshold <= pontos && threshold > 0) {
    // The threshold must be stored before PontoProxLevel runs, because that method grows the
    // stored value. From level 3 with the threshold at 40 and 62 points, the loop stores 40 and
    // level 4, then 60 and level 5, and stops at 90 with 2 levels gained.
    prefs->SetInt(thresholdKey, threshold);
    const int reached = SaturatingAdd(level, static_cast<std::int64_t>(gained) + 1);
    prefs->SetInt(levelKey, reached);
    ++gained;
    const int next = PontoProxLevel(reached);
    if ((reached != 1 && next <= threshold) || reached == kTopThreshold) break;
    threshold = next;
  }
  if (gained > 0) {
    if (QueryManager* query = Query()) query->SetPlayerModali(tipo, std::string(keys::kLevel), gained);
  }
}

int Master::PontoProxLevel(int level) {
  // The level matters only here; for any other level the answer is the next step after the stored
  // threshold.
  if (level == 1) return kFirstThreshold;
  preferences::Preferences* prefs = Store();
  if (!prefs) return 0;
  engine::Log& log = SceneEngine()->log();
  return NextThreshold(ReadStoredInt(
      *prefs, log, keys::PerVariant(keys::kPontoLevel, StoredVariant(*prefs, log)), stored::kCount));
}

void Master::SetPontoProxLev(int tipo) {
  preferences::Preferences* prefs = Store();
  if (!prefs) return;
  SetPontoProxLev(tipo, *prefs, SceneEngine()->log());
}

void Master::SetPontoProxLev(int tipo, preferences::Preferences& prefs, engine::Log& log) {
  const int pontos = ReadStoredInt(prefs, log, keys::PerVariant(keys::kPontos, tipo), stored::kCount);
  // Finds the first step above the points: 30 points pass 12, 18 and 27 and store 40. Starting at
  // 12 makes the steps grow, and the test against the top of int ends the loop even for points at
  // that limit.
  int threshold = kFirstThreshold;
  while (threshold <= pontos && threshold < kTopThreshold) threshold = NextThreshold(threshold);
  prefs.SetInt(keys::PerVariant(keys::kPontoLevel, tipo), threshold);
}

}  // namespace tabuleiro
