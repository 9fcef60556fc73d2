/*
 * Checks what the end of a match does to points, level, coins, local counters and the requests
 * sent to the back end. A typical case skips the play: it loads the scene, stores values in the
 * preferences, sets the final sums with Totals, calls Master::Vencedor and reads the preferences
 * back. The ladder of thresholds is tested apart, through SetPontoProxLev, PontoProxLevel and
 * Level. MatchEndRequests adds a loopback server and compares what arrives there. The online flag
 * has to be on before Vencedor runs, or points and coins stay as they are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/QueryManager.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "platform/http/CurlHttp.h"
#include "tests/core/SecaMatchFixture.h"
#include "tests/support/LoopbackHttpServer.h"

namespace tabuleiro::tests {
namespace {

const std::string kPontos1 = keys::PerVariant(keys::kPontos, 1);
const std::string kLevel1 = keys::PerVariant(keys::kLevel, 1);
const std::string kPontoLevel1 = keys::PerVariant(keys::kPontoLevel, 1);
constexpr int kTop = std::numeric_limits<int>::max();

// Points, levels and coins move only in the online scene; these tests take its place by setting
// the class-wide online flag after the game scene has started.
class MasterResult : public SecaMatchFixture {
 protected:
  void StartOnline() {
    Start();
    Master::multiplayerstatic = true;
  }
  static void Totals(int total0, int total1) {
    Master::somaPlayer1 = total0;
    Master::somaPlayer2 = total1;
  }
};

// A win by player 0. `points` is the expected gain, not the total afterwards.
struct PointsCase {
  int total0;
  int total1;
  int level;
  int opponentLevel;
  int points;
};

class OnlinePoints : public MasterResult, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(OnlinePoints, FollowTheWinnersTotalAndTheOpponentsLead) {
  const PointsCase& c = GetParam();
  StartOnline();
  prefs.SetInt(kLevel1, c.level);
  prefs.SetInt(keys::kLevelAdversario, c.opponentLevel);
  prefs.SetInt(kPontos1, 500);  // far up the ladder, so that no level changes
  Totals(c.total0, c.total1);
  Master::Vencedor();
  EXPECT_EQ(prefs.GetInt(kPontos1), 500 + c.points);
}

// The winner's total sets the base: 2 for 30 and 35, 7 from 36 to 42, 16 from 43 to 46, 32 for 47
// and 48. A lead of two levels or more multiplies it, so 40 seeds against a lead of 3 give 7 * 3 =
// 21. 48 seeds against a lead of 5 would give 32 * 5 = 160, which is cut to 64.
INSTANTIATE_TEST_SUITE_P(Ladder, OnlinePoints,
                         ::testing::Values(PointsCase{35, 13, 1, 1, 2}, PointsCase{36, 12, 1, 1, 7},
                                           PointsCase{42, 6, 1, 1, 7}, PointsCase{43, 5, 1, 1, 16},
                                           PointsCase{46, 2, 1, 1, 16}, PointsCase{47, 1, 1, 1, 32},
                                           PointsCase{48, 0, 1, 1, 32},
                                           // Two or more levels higher multiplies; one does not.
                                           PointsCase{40, 8, 3, 6, 21}, PointsCase{40, 8, 3, 5, 14},
                                           PointsCase{30, 18, 2, 3, 2},
                                           // Never more than 64, never less for a weaker opponent.
                                           PointsCase{48, 0, 1, 6, 64}, PointsCase{47, 1, 9, 1, 32},
                                           // A tampered opponent level cannot overflow the product.
                                           PointsCase{40, 8, 1, kTop, 64}));

TEST_F(MasterResult, OnlyAWinEarnsPoints) {
  StartOnline();
  for (auto [t0, t1] : {std::pair{24, 24}, std::pair{20, 28}}) {
    Totals(t0, t1);
    Master::Vencedor();
  }
  EXPECT_EQ(prefs.GetInt(kPontos1), 0);
  EXPECT_FALSE(prefs.HasKey(kLevel1));
}

struct ThresholdCase {
  int pontos;
  int threshold;
};

class LevelThreshold : public MasterResult, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(LevelThreshold, IsTheFirstStepOfTheLadderAboveThePoints) {
  Start();
  prefs.SetInt(keys::PerVariant(keys::kPontos, 2), GetParam().pontos);
  // Variant 2 is passed in although the scene plays variant 1, so the threshold must go under the
  // variant given.
  Master::SetPontoProxLev(2);
  EXPECT_EQ(prefs.GetInt(keys::PerVariant(keys::kPontoLevel, 2)), GetParam().threshold);
}

// The ladder starts at 12 and grows by half, with the fraction dropped: 27 leads to 40 and 135 to
// 202. A threshold equal to the points counts as passed, so 11 points give 12 but 12 points give
// 18.
INSTANTIATE_TEST_SUITE_P(Ladder, LevelThreshold,
                         ::testing::Values(ThresholdCase{0, 12}, ThresholdCase{11, 12}, ThresholdCase{12, 18},
                                           ThresholdCase{17, 18}, ThresholdCase{18, 27},
                                           ThresholdCase{27, 40}, ThresholdCase{40, 60},
                                           ThresholdCase{60, 90}, ThresholdCase{135, 202},
                                           ThresholdCase{202, 303}, ThresholdCase{303, 454}));

TEST_F(MasterResult, TheNextThresholdIsTwelveForLevelOneAndThenHalfAgainTheStoredOne) {
  Start();
  prefs.SetInt(kPontoLevel1, 27);
  // Level 1 gives 12 whatever is stored. For the higher levels tried here the result comes from
  // the stored threshold: 27 gives 40.5, cut to 40.
  EXPECT_EQ(Master::PontoProxLevel(1), 12);
  EXPECT_EQ(Master::PontoProxLevel(4), 40);
  prefs.SetInt(kPontoLevel1, 303);
  EXPECT_EQ(Master::PontoProxLevel(9), 454);
}

// `pontoLevel` is the stored threshold. Afterwards it holds the last one reached, or its old value
// when none was, and `next` is what PontoProxLevel makes of it.
struct LevelCase {
  std::string name;
  int level;
  int pontos;
  int pontoLevel;
  int levelAfter;
  int pontoLevelAfter;
  int next;

  friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

class LevelUp : public MasterResult, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelUp, ClimbsEveryThresholdThePointsReach) {
  const LevelCase& c = GetParam();
  Start();
  prefs.SetInt(kLevel1, c.level);
  prefs.SetInt(kPontos1, c.pontos);
  prefs.SetInt(kPontoLevel1, c.pontoLevel);
  Master::Level();
  EXPECT_EQ(prefs.GetInt(kLevel1), c.levelAfter);
  EXPECT_EQ(prefs.GetInt(kPontoLevel1), c.pontoLevelAfter);
  EXPECT_EQ(Master::PontoProxLevel(c.levelAfter), c.next);
}

// 45 points pass 12, 18, 27 and 40, which lifts level 1 to 5, and stop before 60; 40 stays stored.
// A stored 1 grows to 1.5 and is cut back to 1, so the climb has to end after one level or it
// would go on without end. At the top of int the threshold cannot grow either.
INSTANTIATE_TEST_SUITE_P(Ladder, LevelUp,
                         ::testing::Values(LevelCase{"OneStep", 1, 14, 12, 2, 12, 18},
                                           LevelCase{"FourStepsAtOnce", 1, 45, 12, 5, 40, 60},
                                           LevelCase{"BelowTheThreshold", 2, 17, 18, 2, 18, 27},
                                           LevelCase{"ExactlyOnTheNextOne", 4, 60, 40, 6, 60, 90},
                                           // A tampered ladder that no longer grows ends the climb.
                                           LevelCase{"AThresholdOfOne", 3, 100, 1, 4, 1, 1},
                                           LevelCase{"AtTheTopOfTheRange", 5, kTop, kTop, 6, kTop, kTop}),
                         [](const auto& testCase) { return testCase.param.name; });

struct CounterCase {
  std::string name;
  int numPlayer;
  int total0;
  int total1;
  int vitoria;
  int derrota;
  int empate;
  int firstPlayer;

  friend void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }
};

class LocalCounters : public MasterResult, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(LocalCounters, CountOnlyMatchesAgainstTheComputerAndTheWinnerStartsNext) {
  const CounterCase& c = GetParam();
  prefs.SetInt(keys::kNumPlayer, c.numPlayer);
  Start();
  // Starting from 1 shows that a win writes 0, while a draw leaves the entry as it was.
  prefs.SetInt(keys::kFirstPlayer, 1);
  prefs.SetInt(keys::kMoeda, 100);
  prefs.SetInt(keys::kAposta, 10);
  Totals(c.total0, c.total1);
  Master::Vencedor();
  EXPECT_EQ(prefs.GetInt(keys::LocalResult(keys::kVitoria, 1)), c.vitoria);
  EXPECT_EQ(prefs.GetInt(keys::LocalResult(keys::kDerrota, 1)), c.derrota);
  EXPECT_EQ(prefs.GetInt(keys::LocalResult(keys::kEmpate, 1)), c.empate);
  EXPECT_EQ(prefs.GetInt(keys::kFirstPlayer), c.firstPlayer);
  // Offline: no points and no coins.
  EXPECT_EQ(prefs.GetInt(kPontos1), 0);
  EXPECT_EQ(prefs.GetInt(keys::kMoeda), 100);
}

INSTANTIATE_TEST_SUITE_P(Offline, LocalCounters,
                         ::testing::Values(CounterCase{"WinAgainstTheComputer", 0, 30, 18, 1, 0, 0, 0},
                                           CounterCase{"LossAgainstTheComputer", 0, 18, 30, 0, 1, 0, 1},
                                           CounterCase{"DrawAgainstTheComputer", 0, 24, 24, 0, 0, 1, 1},
                                           CounterCase{"WinOnOneDevice", 1, 30, 18, 0, 0, 0, 0},
                                           CounterCase{"LossOnOneDevice", 1, 18, 30, 0, 0, 0, 1}),
                         [](const auto& testCase) { return testCase.param.name; });

struct CoinCase {
  std::string name;
  int total0;
  int total1;
  int moeda;

  friend void PrintTo(const CoinCase& c, std::ostream* os) { *os << c.name; }
};

class OnlineCoins : public MasterResult, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(OnlineCoins, PayBackTwiceTheStakeForAWinAndTheStakeForADraw) {
  const CoinCase& c = GetParam();
  StartOnline();
  prefs.SetInt(keys::kMoeda, 100);
  prefs.SetInt(keys::kAposta, 10);
  Totals(c.total0, c.total1);
  Master::Vencedor();
  EXPECT_EQ(prefs.GetInt(keys::kMoeda), c.moeda);
  EXPECT_TRUE(engine->log().Contains("Moeda: 100 aposta: 10"));
}

// A win gives 100 + 2 * 10 = 120 and a draw 100 + 10 = 110. A loss leaves 100, because Vencedor
// itself takes no stake away.
INSTANTIATE_TEST_SUITE_P(Online, OnlineCoins,
                         ::testing::Values(CoinCase{"Win", 30, 18, 120}, CoinCase{"Draw", 24, 24, 110},
                                           CoinCase{"Loss", 18, 30, 100}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST_F(MasterResult, ATutorialEndedThroughCoverIsMarkedDone) {
  prefs.SetInt(keys::kPrimeiroTutorial, 1);
  Start();
  prefs.SetInt(keys::kTutorial, 2);
  Totals(30, 18);
  // Cover ends the match on the totals already set, so 30 to 18 brings up the win panel, and it
  // also drops the tutorial entry to 0.
  Master::Cover();
  EXPECT_EQ(prefs.GetInt(keys::kPrimeiroTutorial), 0);
  EXPECT_TRUE(Master::fim);
  EXPECT_TRUE(Shown(game.canvas.panelWin));
}

// `key` gets the top value and `saturated` is checked. They differ where one entry feeds another,
// such as the stake paid into the coins.
struct TamperedCase {
  std::string name;
  bool online;
  int total0;
  int total1;
  std::string key;        // stored at the top of int
  std::string alsoTop;    // another key stored at the top of int, or none
  std::string saturated;  // the key that must stay at the top

  friend void PrintTo(const TamperedCase& c, std::ostream* os) { *os << c.name; }
};

class TamperedCounter : public MasterResult, public ::testing::WithParamInterface<TamperedCase> {};

TEST_P(TamperedCounter, StaysAtTheTopInsteadOfOverflowing) {
  const TamperedCase& c = GetParam();
  prefs.SetInt(keys::kNumPlayer, 0);
  if (c.online) {
    StartOnline();
  } else {
    Start();
  }
  prefs.SetInt(keys::kMoeda, 100);
  prefs.SetInt(keys::kAposta, 10);
  prefs.SetInt(kLevel1, 1);
  prefs.SetInt(kPontos1, 500);
  // Has to come after the ordinary values, since in some cases it replaces one of them.
  prefs.SetInt(c.key, kTop);
  if (!c.alsoTop.empty()) prefs.SetInt(c.alsoTop, kTop);
  Totals(c.total0, c.total1);
  Master::Vencedor();
  EXPECT_EQ(prefs.GetInt(c.saturated), kTop);
}

const std::string kVitoria1Off = keys::LocalResult(keys::kVitoria, 1);
const std::string kMoeda(keys::kMoeda);

// These results would push a sum past the top of int: one more win, 20 more coins, 32 more points.
// With the stake at the top, doubling it would already overflow. The level case needs the points
// at the top as well, so that there is a threshold to climb.
INSTANTIATE_TEST_SUITE_P(
    Store, TamperedCounter,
    ::testing::Values(TamperedCase{"Wins", false, 30, 18, kVitoria1Off, "", kVitoria1Off},
                      TamperedCase{"Losses", false, 18, 30, keys::LocalResult(keys::kDerrota, 1), "",
                                   keys::LocalResult(keys::kDerrota, 1)},
                      TamperedCase{"Draws", false, 24, 24, keys::LocalResult(keys::kEmpate, 1), "",
                                   keys::LocalResult(keys::kEmpate, 1)},
                      TamperedCase{"CoinsOnAWin", true, 30, 18, kMoeda, "", kMoeda},
                      TamperedCase{"CoinsOnADraw", true, 24, 24, kMoeda, "", kMoeda},
                      TamperedCase{"StakeOnAWin", true, 30, 18, std::string(keys::kAposta), "", kMoeda},
                      TamperedCase{"Points", true, 47, 1, kPontos1, "", kPontos1},
                      TamperedCase{"Level", true, 47, 1, kLevel1, kPontos1, kLevel1}),
    [](const auto& testCase) { return testCase.param.name; });

// The match end as the back end sees it, on a loopback server.
class MatchEndRequests : public MasterResult {
 protected:
  // The server's answer is ready before the scene loads, but Playerurl can be set only afterwards,
  // because `game.queryManager` is filled in when the scene is built.
  void StartWithServer(bool online) {
    server.Answer("/Zuvani/nuvi/Registar.php", "ok");
    Start(true, &http);
    game.queryManager->Playerurl = server.Url("/Zuvani/nuvi/Registar.php?");
    Master::multiplayerstatic = online;
  }
  // The requests once `count` of them have arrived and a little more time has shown no others.
  // The server answers in real time, so the frames are paced by the wall clock here.
  std::vector<RecordedRequest> Sent(std::size_t count) {
    const auto step = [this] {
      engine->Step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.RequestCount() < count && std::chrono::steady_clock::now() < deadline) step();
    EXPECT_GE(server.RequestCount(), count);
    // Runs 300 ms longer, so that a surplus request still gets into the list and breaks the
    // caller's comparison.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < settle) step();
    return server.Requests();
  }
  static std::vector<std::string> Names(const std::vector<RecordedRequest>& requests) {
    std::vector<std::string> names;
    for (const RecordedRequest& r : requests) {
      // Takes all that follows the first '=' of the query, so the two names below match only when
      // the query ends with them. Without any '=', npos + 1 wraps to 0 and the whole query becomes
      // the name.
      std::string name = r.query.substr(r.query.find('=') + 1);
      if (name == "SetPlayerModalidade") name += ":" + r.Field("campo") + "=" + r.Field("valor");
      if (name == "UpdateMoeda") name += ":" + r.Field("valor");
      names.push_back(name);
    }
    // The order of arrival is not part of the check, so expected lists have to be written in
    // sorted order.
    std::sort(names.begin(), names.end());
    return names;
  }

  LoopbackHttpServer server;
  http::CurlHttp http;
};

TEST_F(MatchEndRequests, AnOnlineWinReportsTheMatchCoinsWinPointsAndLevels) {
  StartWithServer(true);
  prefs.SetInt(keys::kAposta, 10);
  prefs.SetInt(kLevel1, 1);
  prefs.SetInt(keys::kLevelAdversario, 1);
  Totals(47, 1);  // 32 points: three levels up from nothing
  Master::Vencedor();
  // The 32 points reach the thresholds 12, 18 and 27 but not 40. The level request carries the 3
  // levels gained, while the preferences hold the resulting level 4. The coins sent are twice the
  // stake of 10.
  EXPECT_EQ(Names(Sent(5)), (std::vector<std::string>{"OneMoreGamePlayed", "SetPlayerModalidade:level=3",
                                                      "SetPlayerModalidade:pontos=32",
                                                      "SetPlayerModalidade:vitoria=1", "UpdateMoeda:20"}));
  EXPECT_EQ(prefs.GetInt(keys::kJogofinalizado), 1);
  EXPECT_EQ(prefs.GetInt(kLevel1), 4);
}

TEST_F(MatchEndRequests, AnOnlineDrawIsReportedOnlyByTheDeviceWhoseTurnItWas) {
  StartWithServer(true);
  prefs.SetInt(keys::kAposta, 10);
  // With the turn at player 1, reporting the draw falls to the other device; this one sends only
  // its returned stake.
  Master::vez = 1;
  Totals(24, 24);
  Master::Vencedor();
  EXPECT_EQ(Names(Sent(1)), (std::vector<std::string>{"UpdateMoeda:10"}));
}

TEST_F(MatchEndRequests, AnOfflineMatchReportsOneFinishedMatch) {
  StartWithServer(false);
  // 1 + 4 seeds on the board and 22 + 21 captured make 48. The lone seed of 0-5 moves to the empty
  // 1-0 and captures nothing, which leaves row 0 without seeds and ends the match through a real
  // move.
  SetPosition({{{{0, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 1, 0}}}, 22, 21, 0});
  ASSERT_TRUE(Play(0, 5));  // the end test fires
  const std::vector<RecordedRequest> sent = Sent(1);
  EXPECT_EQ(Names(sent), (std::vector<std::string>{"OneMoreGamePlayed"}));
  EXPECT_EQ(sent.front().Field("jogocompleto"), "1");
}

}  // namespace
}  // namespace tabuleiro::tests
