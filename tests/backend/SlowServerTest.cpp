// A back end that accepts and never answers, or that never stops answering: the game's frames go
// on (each request waits in the background), a loop's request fails at the client's limits and
// the loop asks again at its next turn, nothing is taken from an answer that never came whole, and
// the loops pick up again once the server answers.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/http/CurlHttp.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StepUntil.h"

namespace tabuleiro {
namespace {

constexpr const char* kRegistar = "/Zuvani/nuvi/Registar.php";
constexpr const char* kHeartbeat = "/Zuvani/nuvi/Registar.php?functionName=PutOnline";

class SlowServerTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    server_.Answer(kRegistar, "ok");
    server_.Answer(std::string(kRegistar) + "?functionName=RegisterUser", "7_300");
    server_.Answer(std::string(kRegistar) + "?functionName=GetPlayerModalidade", "unsuccessful");
    server_.Answer(kHeartbeat, "mudou");
    server_.Answer("/Zuvani/nuvi/desafiar.php", "null");
    server_.Answer("/Zuvani/nuvi/AILearner.php", "ok");
    const std::string host = server_.Url("/");
    engine_.scenes().Register("Menu", [this, host](engine::Engine&, engine::SceneObject& root) {
      query_ =
          &root.AddChild("QueryObject")
               .AddComponent<QueryManager>(BackendSettings{host, BackendSettings::DefaultAILearnerUrl(host)});
    });
    engine_.LoadScene("Menu");
    engine_.Step(kFrame);
    query_->StartRoutine(query_->GetUserData("Ana", "fbAna"), "login");
    ASSERT_TRUE(StepUntil([&] { return query_->timeup == QueryManager::kTimeupChanged; }));
  }

  bool StepUntil(const std::function<bool()>& done) { return tests::StepUntil(engine_, done, kFrame); }
  std::size_t Heartbeats() const {
    std::size_t count = 0;
    for (const tests::RecordedRequest& request : server_.Requests())
      count += request.query == "functionName=PutOnline";
    return count;
  }
  // The login's keys and loops are as the login left them.
  void ExpectTheLoginKept() {
    EXPECT_EQ(prefs_.GetInt(keys::kIdPlayer), 7);
    EXPECT_EQ(prefs_.GetInt(keys::kMoeda), 300);
    for (const char* loop : {"OnlineNow", "PutOnline", "VerificaConvite"})
      EXPECT_TRUE(query_->IsRunning(loop)) << loop;
  }

  tests::LoopbackHttpServer server_;
  http::CurlHttp http_;
  preferences::MemoryPreferences prefs_;
  engine::Engine engine_{{.preferences = &prefs_, .http = &http_}};
  QueryManager* query_ = nullptr;
};

TEST_F(SlowServerTest, AServerThatNeverAnswersHoldsNoFrame) {
  // The client gives a request up soon, so that the test sees several sent in vain.
  http_.SetTimeouts({.connect = std::chrono::milliseconds(500), .total = std::chrono::milliseconds(300)});
  server_.Hold(kRegistar);
  query_->timeup = 1;
  const std::size_t before = Heartbeats();
  const std::uint64_t frames = engine_.time().frameCount;
  // Every heartbeat waits in vain until the client gives it up; the loop then sends the next.
  ASSERT_TRUE(StepUntil([&] { return Heartbeats() >= before + 3; }));
  EXPECT_GT(engine_.time().frameCount, frames + 100);
  EXPECT_TRUE(engine_.log().Contains("PutOnline failed"));
  EXPECT_EQ(query_->timeup, 1);
  ExpectTheLoginKept();

  server_.Release();
  ASSERT_TRUE(StepUntil([&] { return query_->timeup == QueryManager::kTimeupChanged; }));
}

TEST_F(SlowServerTest, AnAnswerThatNeverEndsIsCutAndNotUsed) {
  server_.AnswerEndlessly(kHeartbeat);
  query_->timeup = 1;
  const std::size_t before = Heartbeats();
  ASSERT_TRUE(StepUntil([&] { return Heartbeats() >= before + 3; }));
  EXPECT_TRUE(engine_.log().Contains("PutOnline failed: the answer is larger than"));
  EXPECT_EQ(query_->timeup, 1);
  ExpectTheLoginKept();

  server_.Answer(kHeartbeat, "mudou");
  ASSERT_TRUE(StepUntil([&] { return query_->timeup == QueryManager::kTimeupChanged; }));
}

}  // namespace
}  // namespace tabuleiro
