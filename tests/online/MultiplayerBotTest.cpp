#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/scene/MultiplayerBotScene.h"
#include "app/scene/OnlineScene.h"
#include "core/ManagerPiece.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraPia.h"
#include "core/RulesNuvi.h"
#include "ingame/CanvasInGame.h"
#include "ingame/PanelLayout.h"
#include "online/MatchChat.h"
#include "online/MultiplayerBot.h"
#include "opponents/AINuvi.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/ScriptedHttp.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

using online::MultiplayerBot;

constexpr double kFrame = 1.0 / 30;
constexpr int kStake = 10;
constexpr int kCoins = 100;

bool Shown(const engine::SceneObject* object) {
  return object && object->activeInHierarchy();
}

// The bot match scene of variant `variant` against the bot 812 "Ana" of level 4, at a stake of 10
// out of 100 coins, with the back end scripted.
class BotMatch {
 public:
  explicit BotMatch(int variant, std::uint64_t seed = 1) : dataFolder_(dataDir_.Path()) {
    prefs.SetInt(keys::kTipoJogo, variant);
    prefs.SetInt(keys::kNumPlayer, 0);
    prefs.SetInt(keys::kGLevel, 0);
    prefs.SetInt(keys::kFirstPlayer, 0);
    prefs.SetInt(keys::kMoeda, kCoins);
    prefs.SetInt(keys::kAposta, kStake);
    prefs.SetInt(keys::kIdPlayer, 7);
    prefs.SetInt(keys::kIdAdversario, 812);
    prefs.SetInt(keys::kLevelAdversario, 4);
    prefs.SetString(keys::kNameAdvers, "Ana");
    prefs.SetString(keys::kIdFBAdversario, "nulo");
    prefs.SetString(keys::kIdLanguage, "English");
    http.AnswerOthers("ok");
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs, &dataFolder_, &http}, seed);
    engine->scenes().Register(scene::kMultiplayerBotSceneName,
                              [this](engine::Engine& e, engine::SceneObject& root) {
                                scene = scene::BuildMultiplayerBotScene(e, root);
                              });
    engine->LoadScene(scene::kMultiplayerBotSceneName);
    engine->Step(kFrame);
  }

  MultiplayerBot& bot() const { return *scene.bot; }
  const scene::GameCanvas& canvas() const { return scene.game.canvas; }
  double now() const { return engine->time().time; }
  engine::SceneObject* OpponentName() const { return canvas().canvasInGame->panelOpponent->Child(1); }

  std::vector<int> BusyCalls() const {
    std::vector<int> calls;
    for (const SentRequest& sent : http.SentNamed("SetBotBusy")) {
      EXPECT_EQ(sent.Field("idPlayer"), "812");
      calls.push_back(std::stoi(sent.Field("jogando")));
    }
    return calls;
  }

  // One step of a player who taps a random pit of theirs whenever a touch is taken, and ends the
  // match when a question panel asks.
  void PlayerStep(std::mt19937& random) {
    for (const scene::QuestionPanel* panel :
         {&canvas().alreadyWon, &canvas().alreadyLost, &canvas().repetitionOffer})
      if (Shown(panel->panel)) return Click(panel->yes);
    if (Shown(canvas().panelFogoFalso)) return Click(canvas().fogoFalsoContinue);
    if (!Master::pdJogar || Master::vez != 0 || Master::fim) return;
    int ring = static_cast<int>(random() % 6);
    if (prefs.GetInt(keys::kTipoJogo) == 2) {
      const std::vector<int>& owned = AINuvi::listpl1;
      ring = owned[random() % owned.size()];
    }
    engine->QueueTap(*engine->Find(std::to_string(ring / 6) + "-" + std::to_string(ring % 6)));
  }

  void Click(engine::Button* button) { engine->QueueClick(*button); }

  bool ResultShown() const {
    return Shown(canvas().panelWin) || Shown(canvas().panelLose) || Shown(canvas().panelDraw);
  }

  TempDir dataDir_;
  files::DataFolder dataFolder_;
  preferences::MemoryPreferences prefs;
  ScriptedHttp http;
  std::unique_ptr<engine::Engine> engine;
  scene::MultiplayerBotScene scene;
};

// Game seconds from Pia's turn change to its hand-over to the bot.
constexpr double kPiaTurnToSwitch = 0.15;

// Measures the pauses the bot adds: in Pia from the turn passing to the bot to the start of its
// move; in Seca from this player's touch being taken to the start of its sowing (the scratch
// board then takes the simulated move).
struct PauseWatch {
  std::vector<double> delays;
  int lastVez = 0;
  bool lastInput = false;
  double since = -1;

  void Watch(int variant, double now) {
    if (variant == 0) {
      if (Master::vez == 1 && lastVez == 0 && !Master::fim) since = now;
      if (since >= 0 && Master::vez == 1 && !RegraPia::podeMover) {
        delays.push_back(now - since);
        since = -1;
      }
    } else if (variant == 1) {
      if (lastInput && !Master::pdJogar && Master::vez == 0 && !Master::fim) since = now;
      if (since >= 0 && !SameBoards()) {
        delays.push_back(now - since);
        since = -1;
      }
    }
    lastVez = Master::vez;
    lastInput = Master::pdJogar && Master::vez == 0;
  }

  static bool SameBoards() {
    for (int p = 0; p < 2; ++p)
      for (int k = 0; k < 6; ++k)
        if (Master::saveNumOru[p][k] != Master::numOru[p][k]) return false;
    return true;
  }
};

class WholeBotMatch : public ::testing::TestWithParam<int> {};

// A whole match of each variant against the bot, played to the result screen by a player who
// taps at random: the stake is taken at the start and paid out by the result, the bot is marked
// busy once its details show and free again at the end, and the turn clock runs online.
TEST_P(WholeBotMatch, IsPlayedToTheResultAndSettledAsOnline) {
  BotMatch match(GetParam());
  EXPECT_TRUE(Master::multiplayerstatic);
  EXPECT_EQ(match.scene.game.master->maxHealth, scene::kOnlineTurnClock);
  EXPECT_EQ(match.prefs.GetInt(keys::kMoeda), kCoins - kStake);
  ASSERT_EQ(match.http.Count("UpdateMoeda"), 1u);
  EXPECT_EQ(match.http.SentNamed("UpdateMoeda")[0].Field("valor"), "-10");
  EXPECT_FALSE(Shown(match.canvas().hint));
  // The name is not there at first; 1 to 5 s later it is, and the bot is busy from then.
  EXPECT_FALSE(Shown(match.OpponentName()));
  ASSERT_TRUE(match.engine->RunUntil([&] { return Shown(match.OpponentName()); }, 6, kFrame));
  EXPECT_GE(match.now(), MultiplayerBot::kDetailsMin);
  EXPECT_LE(match.now(), MultiplayerBot::kDetailsMax + 2 * kFrame);
  EXPECT_EQ(match.OpponentName()->GetComponent<engine::Text>()->text, "Ana");
  EXPECT_EQ(match.BusyCalls(), std::vector<int>{1});

  std::mt19937 random(3);
  bool clockSeen = false;
  PauseWatch pauses;
  ASSERT_TRUE(match.engine->RunUntil(
      [&] {
        pauses.Watch(GetParam(), match.now());
        match.PlayerStep(random);
        for (engine::Image* bar : match.canvas().bar) clockSeen = clockSeen || (bar && bar->fillAmount > 0);
        return match.ResultShown();
      },
      3000, kFrame));
  EXPECT_TRUE(clockSeen);
  if (GetParam() != 2) {
    // Pia: the bot's answers; Seca: this player's own sowings. Nuvi adds no pause.
    const float low = GetParam() == 0 ? MultiplayerBot::kPiaPauseMin : MultiplayerBot::kSecaPauseMin;
    const float high = GetParam() == 0 ? MultiplayerBot::kPiaPauseMax : MultiplayerBot::kSecaPauseMax;
    const double shift = GetParam() == 0 ? kPiaTurnToSwitch : 0;
    ASSERT_GE(pauses.delays.size(), 5u);
    for (const double delay : pauses.delays) {
      EXPECT_GE(delay, low + shift - kFrame);
      EXPECT_LE(delay, high + shift + kFrame);
    }
    EXPECT_GT(*std::max_element(pauses.delays.begin(), pauses.delays.end()) -
                  *std::min_element(pauses.delays.begin(), pauses.delays.end()),
              (high - low) / 4);
  }
  match.engine->Step(kFrame);
  EXPECT_EQ(match.BusyCalls(), (std::vector<int>{1, 0}));
  const int t0 = Master::somaPlayer1, t1 = Master::somaPlayer2;
  const int expected = kCoins - kStake + (t0 > t1 ? 2 * kStake : t0 == t1 ? kStake : 0);
  EXPECT_EQ(match.prefs.GetInt(keys::kMoeda), expected) << t0 << " to " << t1;
  // The back end hears of the stake and of what the result paid back.
  std::vector<std::string> coinChanges;
  for (const SentRequest& sent : match.http.SentNamed("UpdateMoeda"))
    coinChanges.push_back(sent.Field("valor"));
  std::vector<std::string> expectedChanges = {"-10"};
  if (t0 >= t1) expectedChanges.push_back(t0 > t1 ? "20" : "10");
  EXPECT_EQ(coinChanges, expectedChanges);

  // The rematch plays the same bot again, with the first mover drawn at the start, and takes no
  // new stake.
  engine::SceneObject* result = nullptr;
  for (engine::SceneObject* panel :
       {match.canvas().panelWin, match.canvas().panelLose, match.canvas().panelDraw})
    if (Shown(panel)) result = panel;
  match.Click(result->FindDescendant(panel::kButtonRestart)->GetComponent<engine::Button>());
  match.engine->RunFor(0.5, kFrame);
  EXPECT_FALSE(match.ResultShown());
  EXPECT_FALSE(Master::fim);
  EXPECT_EQ(Master::vez, match.prefs.GetInt(keys::kFirstPlayerMulti));
  EXPECT_EQ(Master::numPedras[0] + Master::numPedras[1], 0);
  EXPECT_EQ(match.prefs.GetInt(keys::kMoeda), expected);
  EXPECT_EQ(match.BusyCalls(), (std::vector<int>{1, 0, 1}));
  ASSERT_TRUE(match.engine->RunUntil(
      [&] {
        match.PlayerStep(random);
        return match.ResultShown();
      },
      3000, kFrame));
  match.engine->Step(kFrame);
  EXPECT_EQ(match.BusyCalls(), (std::vector<int>{1, 0, 1, 0}));
}

// Leaving a match in the middle frees the bot too.
TEST(MultiplayerBot, LeavingTheMatchFreesTheBot) {
  BotMatch match(1);
  match.engine->RunFor(MultiplayerBot::kDetailsMax + 1, kFrame);
  ASSERT_EQ(match.BusyCalls(), std::vector<int>{1});
  match.Click(match.engine->Find("ButtonPause")->GetComponent<engine::Button>());
  match.engine->Step(kFrame);
  match.Click(
      match.canvas().panelPauseMenu->FindDescendant(panel::kButtonExit)->GetComponent<engine::Button>());
  match.engine->Step(kFrame);
  match.Click(match.canvas().confirmExit.yes);
  match.engine->Step(kFrame);
  EXPECT_EQ(match.BusyCalls(), (std::vector<int>{1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Variants, WholeBotMatch, ::testing::Values(0, 1, 2), [](const auto& variant) {
  return std::string(variant.param == 0 ? "Pia" : variant.param == 1 ? "Seca" : "Nuvi");
});

}  // namespace
}  // namespace tabuleiro::tests

namespace tabuleiro::tests {
namespace {

// When this player's clock runs out, a move is played for them, as online: a Seca match where
// nobody touches a pit has its first move made 30 s after the first turn opened.
TEST(MultiplayerBot, ClockRunningOutPlaysForThisPlayer) {
  BotMatch match(1);
  ASSERT_TRUE(match.engine->RunUntil([] { return Master::pdJogar; }, 5, kFrame));
  const double opened = match.now();
  ASSERT_TRUE(match.engine->RunUntil([] { return !Master::pdJogar; }, 40, kFrame));
  EXPECT_NEAR(match.now() - opened, scene::kOnlineTurnClock * 0.015 / 0.1, 0.1);
  ASSERT_TRUE(match.engine->RunUntil([] { return Master::iteracoes == 1; }, 10, kFrame));
}

// Away from the game for 30 s in one stretch ends the match, lost by the one who stayed away.
TEST(MultiplayerBot, LongAbsenceLosesTheMatch) {
  BotMatch match(1);
  match.engine->RunFor(4, kFrame);
  match.engine->QueueFocus(false);
  match.engine->RunFor(MultiplayerBot::kTolerancia, kFrame);
  EXPECT_FALSE(match.ResultShown());
  match.engine->RunFor(1.5, kFrame);
  ASSERT_TRUE(Shown(match.canvas().panelLose));
  EXPECT_EQ(Master::somaPlayer1, 18);
  EXPECT_EQ(Master::somaPlayer2, 30);
  EXPECT_EQ(match.prefs.GetInt(keys::kMoeda), kCoins - kStake);
}

}  // namespace
}  // namespace tabuleiro::tests

namespace tabuleiro::tests {
namespace {

// Against a bot a phrase chosen shows at once in this player's bubble, and nobody answers.
TEST(MultiplayerBot, AChatPhraseShowsAtOnce) {
  BotMatch match(0);
  match.Click(match.engine->Find("ButtonChat")->GetComponent<engine::Button>());
  match.engine->Step(kFrame);
  ASSERT_TRUE(Shown(match.engine->Find("PanelChat")));
  match.Click(match.engine->Find("ButtonPhrase8")->GetComponent<engine::Button>());
  match.engine->Step(kFrame);
  EXPECT_FALSE(Shown(match.engine->Find("PanelChat")));
  const engine::SceneObject* mine = match.scene.chat->bubbles[0];
  ASSERT_TRUE(Shown(mine));
  EXPECT_EQ(mine->FindDescendant("Text")->GetComponent<engine::Text>()->text, "Good game!");
  match.engine->RunFor(online::MatchChat::kBubbleSeconds + 0.1, kFrame);
  EXPECT_FALSE(Shown(mine));
  EXPECT_FALSE(Shown(match.scene.chat->bubbles[1]));
}

}  // namespace
}  // namespace tabuleiro::tests
