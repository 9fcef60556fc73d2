// The bot fallback of the waiting screen: its countdown, the back end's bot, and the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "online/BotCountdown.h"
#include "online/ConnectionUI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/ScriptedHttp.h"
#include "tests/support/ScriptedMultiplayer.h"

namespace tabuleiro::tests {
namespace {

using namespace multiplayer;
using online::BotCountdown;
using online::ConnectionUI;

class BotFallbackTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 30;

  void SetUp() override {
    ConnectionUI::Random = false;
    http.Clear();
    engine.scenes().Register("Menu", [this](engine::Engine& e, engine::SceneObject&) {
      query = &e.CreateObject("QueryObject").AddComponent<QueryManager>();
      ui = &e.CreateObject("ConnectionUI").AddComponent<ConnectionUI>();
      engine::SceneObject& shown = e.CreateObject("Countdown");
      countdown = &shown.AddComponent<BotCountdown>();
      countdown->connection = ui;
      countdown->text = &shown.AddChild("Text").AddComponent<engine::Text>();
      countdown->lookup = [](std::string_view key) {
        return key == "BotComing" ? std::string("coming") : std::string("in {0} s");
      };
    });
    engine.scenes().Register("MultiplayerBot",
                             [this](engine::Engine&, engine::SceneObject&) { ++botScenes; });
    engine.LoadScene("Menu");
    engine.Step(kFrame);
    preferences.SetInt(keys::kTipoJogo, 1);
    preferences.SetInt("level1", 5);
    preferences.SetInt(keys::kIdPlayer, 100);
    preferences.SetString(keys::kNameAdvers, "Someone from before");
    http.Answer("GetBotData", "812_4_nulo_Ana");
  }

  // Connects, creates its room and waits alone in it, searching.
  void WaitAlone() {
    ui->OnLoginButton(true);
    Client().QueueConnection(true);
    Client().QueueLogin(1, "100", {});
    engine.Step(kFrame);
    Client().QueueUserCount("5_seca_100", 1);
    engine.Step(kFrame);
    ASSERT_TRUE(ui->WaitingAlone());
  }

  ScriptedMultiplayer& Client() { return *factory.created.back(); }
  bool Disconnected() { return std::count(Client().calls.begin(), Client().calls.end(), "Disconnect") > 0; }
  std::string Shown() const {
    return countdown->text->object().activeSelf() ? countdown->text->text : std::string("(hidden)");
  }

  preferences::MemoryPreferences preferences;
  ScriptedMultiplayerFactory factory;
  ScriptedHttp http{[this] { return engine.time().realtime; }};
  engine::Engine engine{{.preferences = &preferences, .http = &http, .multiplayer = &factory}};
  QueryManager* query = nullptr;
  ConnectionUI* ui = nullptr;
  BotCountdown* countdown = nullptr;
  int botScenes = 0;
};

// 20 s of waiting alone count down on the screen; then the bot is asked for 4 to 11 s later, the
// player leaves the server, and 3 s after that the bot's match loads with the bot's identity.
TEST_F(BotFallbackTest, TheCountdownHandsAPlayerWhoWaitsAloneToABot) {
  WaitAlone();
  const double start = engine.time().realtime;
  EXPECT_EQ(Shown(), "in 20 s");
  engine.RunFor(10.5, kFrame);
  EXPECT_EQ(Shown(), "in 10 s");
  ASSERT_TRUE(engine.RunUntil([this] { return ui->Simulating(); }, 10, kFrame));
  EXPECT_NEAR(engine.time().realtime - start, BotCountdown::kSeconds, 2 * kFrame);
  EXPECT_EQ(Shown(), "coming");
  ASSERT_TRUE(engine.RunUntil([this] { return http.Count("GetBotData") == 1; }, 12, kFrame));
  const double asked = http.SentNamed("GetBotData")[0].sentAt - start - BotCountdown::kSeconds;
  EXPECT_GE(asked, 4 - kFrame);
  EXPECT_LE(asked, 11 + 2 * kFrame);
  ASSERT_TRUE(engine.RunUntil([this] { return Disconnected(); }, 1, kFrame));
  engine.RunFor(2.9, kFrame);
  EXPECT_EQ(botScenes, 0);
  engine.RunFor(0.2, kFrame);
  EXPECT_EQ(botScenes, 1);
  EXPECT_EQ(preferences.GetInt(keys::kNumPlayer), 0);
  EXPECT_EQ(preferences.GetInt(keys::kIdAdversario), 812);
  EXPECT_EQ(preferences.GetInt(keys::kLevelAdversario), 4);
  EXPECT_EQ(preferences.GetString(keys::kNameAdvers), "Ana");
}

// Cancelling the wait stops the countdown, and also a fallback already on its way.
TEST_F(BotFallbackTest, CancellingStopsTheCountdownAndTheFallback) {
  for (const double cancelAt : {5.0, BotCountdown::kSeconds + 2}) {
    SetUp();
    WaitAlone();
    engine.RunFor(cancelAt, kFrame);
    ui->StopWaiting();
    engine.RunFor(40, kFrame);
    EXPECT_EQ(Shown(), "(hidden)") << cancelAt;
    EXPECT_EQ(http.Count("GetBotData"), 0u) << cancelAt;
    EXPECT_EQ(botScenes, 0) << cancelAt;
  }
}

// No bot free, or no answer at all (even with an earlier opponent's name still stored): the player
// stays in the room and searches on, and the countdown starts again.
TEST_F(BotFallbackTest, WithoutAFreeBotThePlayerWaitsOnAndTheCountdownStartsAgain) {
  for (const int status : {200, 500}) {
    SetUp();
    http.Answer("GetBotData", "", status);
    WaitAlone();
    ASSERT_TRUE(engine.RunUntil([this] { return http.Count("GetBotData") == 1; }, 40, kFrame));
    engine.RunFor(1, kFrame);
    EXPECT_FALSE(ui->Simulating());
    EXPECT_FALSE(Disconnected());
    EXPECT_TRUE(ui->WaitingAlone());
    EXPECT_EQ(Shown(), "in 19 s");
    ASSERT_TRUE(engine.RunUntil([this] { return http.Count("GetBotData") == 2; }, 40, kFrame));
    EXPECT_EQ(botScenes, 0);
  }
}

}  // namespace
}  // namespace tabuleiro::tests
