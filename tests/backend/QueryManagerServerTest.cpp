// The game's back-end client against a running tabuleiro-server, end to end on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/http/CurlHttp.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

// Each test gets its own data directory and server process, which is why both tests see the first
// player registered as 11. Member order matters: the engine holds pointers to the preferences and
// the HTTP client, so it is declared after them and destroyed before them, and the directory
// outlives the server that writes in it.
class QueryManagerServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<tests::ServerProcess>(dir_.Path());
    const std::string host = server_->Url("/");
    engine_.scenes().Register("Game", [this, host](engine::Engine&, engine::SceneObject& root) {
      query_ =
          &root.AddChild("QueryObject")
               .AddComponent<QueryManager>(BackendSettings{host, BackendSettings::DefaultAILearnerUrl(host)});
    });
    engine_.LoadScene("Game");
    engine_.Step(1.0 / 60);
    ASSERT_NE(query_, nullptr);
  }

  bool StepUntil(const std::function<bool()>& done) { return tests::StepUntil(engine_, done, 1.0 / 60); }
  // A finished transfer does not mean that its routine has handled the answer, so the routines are
  // awaited by name as well. A test that starts a routine under another name has to add it here,
  // or Settle may return before it ends.
  bool Settle() {
    return StepUntil([&] { return http_.InFlight() == 0 && !query_->IsRunning("request"); }) &&
           StepUntil([&] {
             return !query_->IsRunning("UpdateMoeda") && !query_->IsRunning("AtualizarModalidade") &&
                    !query_->IsRunning("OneMoreGame") && !query_->IsRunning("InsertHeuristica");
           });
  }
  // Sends one request through the client's request frame and returns its answer ("" on failure).
  std::string Ask(const std::string& base, const std::string& name, http::FormFields fields) {
    // The callback writes to this local, so the routine must be over before the function returns.
    // EXPECT is used because a fatal ASSERT needs a function returning void.
    std::string answer;
    query_->StartRoutine(
        query_->PostRequest(base, name, std::move(fields), [&](const std::string& text) { answer = text; }),
        "request");
    EXPECT_TRUE(Settle());
    return answer;
  }
  std::string Record(int variant) {
    return Ask(query_->Playerurl, "GetPlayerModalidade",
               {{"player", std::to_string(preferences_.GetInt(keys::kIdPlayer))},
                {"tipojogo", std::to_string(variant)}});
  }

  tests::TempDir dir_;
  std::unique_ptr<tests::ServerProcess> server_;
  preferences::MemoryPreferences preferences_;
  http::CurlHttp http_;
  engine::Engine engine_{{.preferences = &preferences_, .http = &http_}};
  QueryManager* query_ = nullptr;
};

TEST_F(QueryManagerServerTest, RegistersKeepsTheSecretAndUpdatesTheRecordsOnTheServer) {
  const std::string registered = Ask(query_->Playerurl + "&", "RegisterAnonim",
                                     {{"deviceid", "e2e-device"}, {"Nome", "Ana"}, {"versao", "1"}});
  // The fields are the device, the player's number, the coins and the name. The number is stored
  // by hand below, because Ask only returns the text.
  EXPECT_EQ(registered, "e2e-device_11_500_Ana");
  const std::string secret = preferences_.GetString(keys::kDeviceSecret);
  EXPECT_EQ(secret.size(), 64u);
  preferences_.SetInt(keys::kIdPlayer, 11);

  // An online match in Seca: the stake, the win, its points and level, and the finished game.
  EXPECT_EQ(Ask(query_->Playerurl, "InserirPlayerModalidade", {{"player", "11"}, {"tipojogo", "1"}}), "ok");
  query_->SetPlayerMoeda(-50);
  ASSERT_TRUE(Settle());
  query_->SetPlayerMoeda(100);
  query_->SetPlayerModali(1, "vitoria", 1);
  query_->SetPlayerModali(1, "pontos", 16);
  // CallOneMoreGame takes the variant and the outcome from these preferences, not from arguments.
  preferences_.SetInt(keys::kTipoJogo, 1);
  preferences_.SetInt(keys::kJogofinalizado, 1);
  query_->CallOneMoreGame();
  ASSERT_TRUE(Settle());
  query_->SetPlayerModali(1, "level", 1);
  query_->CallAddStatetoCloudJson("4_4_4_4_4_4_4_4_4_4_4_4_", 5);
  ASSERT_TRUE(Settle());
  // The record shows the 16 points, the level raised by 1 to 2, and the one win.
  EXPECT_EQ(Record(1), "16_2_1_0_0");
  EXPECT_TRUE(engine_.log().Contains("Result: 1"));
  // The login answers the balance the server kept, with the same secret.
  EXPECT_EQ(Ask(query_->Playerurl + "&", "RegisterAnonim",
                {{"deviceid", "e2e-device"}, {"Nome", "Ana"}, {"versao", "1"}}),
            "e2e-device_11_550_Ana");
  EXPECT_EQ(preferences_.GetString(keys::kDeviceSecret), secret);

  // Without the secret the server refuses, and the client logs the failure.
  preferences_.SetString(keys::kDeviceSecret, "");
  query_->SetPlayerMoeda(-5);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(engine_.log().Contains("UpdateMoeda failed: HTTP 403"));
  preferences_.SetString(keys::kDeviceSecret, secret);
  // The balance is 500 - 50 + 100 = 550, as before, so the refused -5 was not taken off.
  EXPECT_EQ(Ask(query_->Playerurl + "&", "RegisterAnonim",
                {{"deviceid", "e2e-device"}, {"Nome", "Ana"}, {"versao", "1"}}),
            "e2e-device_11_550_Ana");
}

// The stake of 40 is answered before the kill and must survive it, while the 10 sent to the dead
// server must not count: 500 - 40 = 460.
TEST_F(QueryManagerServerTest, AServerKilledAndRestartedKeepsWhatItAnswered) {
  ASSERT_EQ(
      Ask(query_->Playerurl + "&", "RegisterAnonim", {{"deviceid", "d2"}, {"Nome", "Bia"}, {"versao", "1"}}),
      "d2_11_500_Bia");
  preferences_.SetInt(keys::kIdPlayer, 11);
  query_->SetPlayerMoeda(-40);
  ASSERT_TRUE(Settle());
  const int port = server_->Port();
  server_->Kill();
  // While the server is down the request fails and nothing changes.
  query_->SetPlayerMoeda(-10);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(engine_.log().Contains("UpdateMoeda failed"));
  // The same directory brings the records back, and the same port keeps the addresses that the
  // client was built with valid. The new process is constructed before the old object is
  // destroyed, so the port must already have been freed by Kill.
  server_ = std::make_unique<tests::ServerProcess>(dir_.Path(), port);
  EXPECT_EQ(
      Ask(query_->Playerurl + "&", "RegisterAnonim", {{"deviceid", "d2"}, {"Nome", "Bia"}, {"versao", "1"}}),
      "d2_11_460_Bia");
}

}  // namespace
}  // namespace tabuleiro
