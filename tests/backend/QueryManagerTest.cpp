/*
 * Drives QueryManager from a small scene against a loopback HTTP server that records requests and
 * gives scripted answers. A typical test scripts the server, calls a method, steps the engine
 * until the transfer and its routine are over, and only then compares the recorded form with the
 * preferences set beforehand. The failure tests run the match-end requests against an error answer
 * and a dead port and check that the stored values stay put. Others cover the addresses, the
 * settings, the winner rule, a scene left in mid-request and the learning records.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "backend/QueryManager.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/http/CurlHttp.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/StepUntil.h"

namespace tabuleiro {
namespace {

// Used alone it scripts every function of this path; with "?functionName=..." appended it selects
// just one of them.
constexpr const char* kRegistar = "/Zuvani/nuvi/Registar.php";

// A game scene holding only "QueryObject", with its QueryManager aimed at a loopback back end.
class QueryManagerTest : public ::testing::Test {
 protected:
  // The numbers differ from each other so that a form field filled from the wrong preference shows
  // up. The scene's builder assigns query_, so it is checked only after the load and a step.
  void SetUp() override {
    engine_.scenes().Register("Game", [this](engine::Engine&, engine::SceneObject& root) {
      query_ =
          &root.AddChild("QueryObject").AddComponent<QueryManager>(BackendSettings{server_.Url("/"), ""});
    });
    engine_.LoadScene("Game");
    engine_.Step(1.0 / 60);
    ASSERT_NE(query_, nullptr);
    preferences_.SetInt(keys::kIdPlayer, 17);
    preferences_.SetInt(keys::kIdAdversario, 33);
    preferences_.SetInt(keys::kMoeda, 250);
    preferences_.SetInt(keys::kTipoJogo, 1);
    preferences_.SetInt(keys::kNumPlayer, 0);
    preferences_.SetInt(keys::kJogofinalizado, 1);
  }

  bool StepUntil(const std::function<bool()>& done) { return tests::StepUntil(engine_, done, 1.0 / 60); }
  // Until the requests have reached the server and their routines are over.
  bool StepUntilSettled(std::size_t requests) {
    // The number is the total since the server started, not since the last call, and it must match
    // exactly: one request too many makes the wait fail. It is needed beside InFlight, which is
    // also 0 before anything has been sent. The second wait lets the routines handle their
    // answers; InsertHeuristica is not among them, so the learning tests wait for it themselves.
    return StepUntil([&] { return server_.RequestCount() == requests && http_.InFlight() == 0; }) &&
           StepUntil([&] {
             return !query_->IsRunning("UpdateMoeda") && !query_->IsRunning("AtualizarModalidade") &&
                    !query_->IsRunning("OneMoreGame");
           });
  }

  tests::RecordedRequest OnlyRequest() const {
    auto requests = server_.Requests();
    EXPECT_EQ(requests.size(), 1u);
    // With no request recorded, an empty one is returned, so the caller's checks fail normally
    // instead of front() being called on an empty vector.
    return requests.empty() ? tests::RecordedRequest{} : requests.front();
  }

  tests::LoopbackHttpServer server_;
  preferences::MemoryPreferences preferences_;
  http::CurlHttp http_;
  // Declared after the services it points to, so that it is destroyed before them.
  engine::Engine engine_{{.preferences = &preferences_, .http = &http_}};
  QueryManager* query_ = nullptr;
};

// A host with or without its final slash gives the same bases. The function addresses end in "?"
// because Address appends "functionName=" and the name directly, while the upload address has
// none.
TEST(QueryManagerAddresses, BasesSitBelowTheHost) {
  QueryManager withSlash(BackendSettings{"http://example.test/", "http://learner.test/ai.php?"});
  QueryManager withoutSlash(BackendSettings{"http://example.test", ""});
  for (const QueryManager* query : {&withSlash, &withoutSlash}) {
    EXPECT_EQ(query->Playerurl, "http://example.test/Zuvani/nuvi/Registar.php?");
    EXPECT_EQ(query->Desafiourl, "http://example.test/Zuvani/nuvi/desafiar.php?");
    EXPECT_EQ(query->screenShotURL, "http://example.test/Zuvani/nuvi/upload.php");
  }
  EXPECT_EQ(withSlash.AILearnerURL, "http://learner.test/ai.php?");
  EXPECT_EQ(QueryManager::Address(withSlash.Playerurl, "UpdateMoeda"),
            "http://example.test/Zuvani/nuvi/Registar.php?functionName=UpdateMoeda");
}

TEST(BackendSettings, ComeFromTheEnvironmentWithLoopbackDefaults) {
  struct Case {
    const char* host;
    const char* learner;
    std::string expectedHost;
    std::string expectedLearner;
  };
  // An unset variable and an empty one both give the defaults. A host without a final slash gets
  // one, and the learner's address is derived from the host unless it is set itself, in which case
  // it is taken unchanged.
  const Case cases[] = {
      {nullptr, nullptr, "http://127.0.0.1:8080/", "http://127.0.0.1:8080/Zuvani/nuvi/AILearner.php?"},
      {"", "", "http://127.0.0.1:8080/", "http://127.0.0.1:8080/Zuvani/nuvi/AILearner.php?"},
      {"http://10.0.0.5:9000", nullptr, "http://10.0.0.5:9000/",
       "http://10.0.0.5:9000/Zuvani/nuvi/AILearner.php?"},
      {"https://back.test/base/", "http://ai.test/l.php?", "https://back.test/base/",
       "http://ai.test/l.php?"},
  };
  for (const Case& c : cases) {
    tests::ScopedEnvironment host(BackendSettings::kHostVariable, c.host);
    tests::ScopedEnvironment learner(BackendSettings::kAILearnerVariable, c.learner);
    BackendSettings settings = BackendSettings::FromEnvironment();
    EXPECT_EQ(settings.host, c.expectedHost) << (c.host ? c.host : "(unset)");
    EXPECT_EQ(settings.aiLearnerUrl, c.expectedLearner) << (c.learner ? c.learner : "(unset)");
  }
}

TEST_F(QueryManagerTest, SetPlayerMoedaPostsTheChangeOfTheBalance) {
  server_.Answer(kRegistar, "ok");
  query_->SetPlayerMoeda(-40);
  ASSERT_TRUE(StepUntilSettled(1));

  tests::RecordedRequest request = OnlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, kRegistar);
  EXPECT_EQ(request.query, "functionName=UpdateMoeda");
  // The field valor carries the change, -40, and not the resulting balance of 210.
  EXPECT_EQ(request.form, (http::FormFields{{"player", "17"}, {"valor", "-40"}}));
  EXPECT_EQ(preferences_.GetInt(keys::kMoeda), 250);  // the caller keeps the balance
  EXPECT_FALSE(engine_.log().Contains("failed"));
}

TEST_F(QueryManagerTest, SetPlayerModaliPostsTheIncrementOfTheField) {
  struct Case {
    int mod;
    const char* camp;
    int val;
  };
  server_.Answer(kRegistar, "");
  // The variants 0 and 2 differ from the stored kTipoJogo of 1, which shows that tipojogo comes
  // from the argument. The player and the adversary still come from the preferences.
  const Case cases[] = {{1, "vitoria", 1}, {0, "empate", 1}, {2, "pontos", 64}, {1, "level", 2}};
  std::size_t sent = 0;
  for (const Case& c : cases) {
    query_->SetPlayerModali(c.mod, c.camp, c.val);
    ASSERT_TRUE(StepUntilSettled(++sent));
    tests::RecordedRequest request = server_.Requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kRegistar);
    EXPECT_EQ(request.query, "functionName=SetPlayerModalidade");
    EXPECT_EQ(request.form, (http::FormFields{{"player", "17"},
                                              {"tipojogo", std::to_string(c.mod)},
                                              {"valor", std::to_string(c.val)},
                                              {"campo", c.camp},
                                              {"adversario", "33"}}));
  }
}

TEST_F(QueryManagerTest, CallOneMoreGamePostsTheMatchAndLogsTheAnswer) {
  preferences_.SetInt(keys::kTipoJogo, 2);
  preferences_.SetInt(keys::kNumPlayer, 1);
  server_.Answer(std::string(kRegistar) + "?functionName=OneMoreGamePlayed", "counted 12");
  query_->SetJogoCompleto(1);
  query_->CallOneMoreGame();
  ASSERT_TRUE(StepUntilSettled(1));

  tests::RecordedRequest request = OnlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, kRegistar);
  EXPECT_EQ(request.query, "functionName=OneMoreGamePlayed");
  // The form is filled from three preferences: modalidade from kTipoJogo, jogocompleto from what
  // SetJogoCompleto stored, and tipo from kNumPlayer.
  EXPECT_EQ(request.form, (http::FormFields{{"modalidade", "2"}, {"jogocompleto", "1"}, {"tipo", "1"}}));
  EXPECT_TRUE(engine_.log().Contains("Result: counted 12"));
}

// The first request is held at the server while the other two are answered. If requests queued
// behind one another, "Result: ok" could not appear before the release, and the wait would run
// out.
TEST_F(QueryManagerTest, RequestsRunSideBySide) {
  server_.Answer(kRegistar, "ok");
  server_.Hold(std::string(kRegistar) + "?functionName=UpdateMoeda");
  query_->SetPlayerMoeda(80);
  query_->SetPlayerModali(1, "vitoria", 1);
  query_->CallOneMoreGame();
  ASSERT_TRUE(StepUntil([&] { return engine_.log().Contains("Result: ok") && server_.RequestCount() == 3; }));
  EXPECT_TRUE(query_->IsRunning("UpdateMoeda"));

  server_.Release();
  ASSERT_TRUE(StepUntilSettled(3));
  EXPECT_FALSE(engine_.log().Contains("failed"));
}

TEST_F(QueryManagerTest, SetJogoCompletoStoresTheOutcome) {
  const int firstWon[2] = {30, 18};
  const int secondWon[2] = {12, 22};
  struct Case {
    int value;
    const int (&numPedras)[2];
    int stored;
  };
  // Only the value 0 is resolved from the seeds: {30, 18} stores 2, {12, 22} stores 3, and no
  // captured seeds leave 0. Other values are stored as given.
  const Case cases[] = {
      {1, firstWon, 1},  // a completed match keeps its code whatever the seeds
      {0, firstWon, 2}, {0, secondWon, 3}, {0, QueryManager::kNoSeedsCaptured, 0}, {3, secondWon, 3},
  };
  for (const Case& c : cases) {
    // Reset to a value that no case expects, so that a stored 0 differs from nothing having been
    // written.
    preferences_.SetInt(keys::kJogofinalizado, -1);
    query_->SetJogoCompleto(c.value, c.numPedras);
    EXPECT_EQ(preferences_.GetInt(keys::kJogofinalizado), c.stored) << c.value;
  }
  query_->SetJogoCompleto(1);
  EXPECT_EQ(preferences_.GetInt(keys::kJogofinalizado), 1);
}

TEST(QueryManagerHasAWinner, DecidesFromTheCapturedSeeds) {
  struct Case {
    int first;
    int second;
    int expected;
  };
  // The result is 2 for the first player, 3 for the second and 0 for no winner. The cases fit two
  // rules: 25 seeds win, and so does a lead of at least 10. So {20, 10} gives 2, but {20, 11} and
  // {24, 15}, each with a lead of 9, give 0. At {25, 25} the first player takes precedence.
  const Case cases[] = {
      {25, 0, 2},  {20, 10, 2}, {20, 11, 0}, {14, 25, 3}, {12, 22, 3}, {22, 12, 2},
      {24, 24, 0}, {24, 15, 0}, {15, 24, 0}, {0, 0, 0},   {25, 25, 2}, {11, 21, 3},
  };
  for (const Case& c : cases) {
    const int numPedras[2] = {c.first, c.second};
    EXPECT_EQ(QueryManager::HasAWinner(numPedras), c.expected) << c.first << " and " << c.second;
  }
}

// Every request of the match end, and how it can fail.
struct FailureCase {
  // The function name sent to the server, which the failure log uses. It can differ from the
  // routine's name: SetPlayerModalidade runs as "AtualizarModalidade". It also names the test
  // instance, so it may hold only letters, digits and underscores.
  const char* requestName;
  std::function<void(QueryManager&)> send;
};

class QueryManagerFailure : public QueryManagerTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  // The expected numbers are those of SetUp. The per-variant keys must not even exist, since a
  // failed request may not create a record.
  void ExpectNothingChanged() {
    EXPECT_TRUE(engine_.log().Contains(std::string(GetParam().requestName) + " failed"));
    EXPECT_FALSE(engine_.log().Contains("Result:"));
    EXPECT_EQ(preferences_.GetInt(keys::kMoeda), 250);
    EXPECT_EQ(preferences_.GetInt(keys::kIdPlayer), 17);
    EXPECT_EQ(preferences_.GetInt(keys::kJogofinalizado), 1);
    EXPECT_FALSE(preferences_.HasKey(keys::PerVariant(keys::kVitoria, 1)));
    EXPECT_FALSE(preferences_.HasKey(keys::PerVariant(keys::kPontos, 1)));
  }
};

TEST_P(QueryManagerFailure, HttpErrorIsLoggedAndChangesNothing) {
  server_.Answer(kRegistar, "ups", 500);
  GetParam().send(*query_);
  // The log line is awaited first, then the end of the routine, so that nothing is still running
  // when the values are compared.
  ASSERT_TRUE(StepUntil([&] { return engine_.log().Contains(" failed"); }));
  ASSERT_TRUE(StepUntilSettled(1));
  ExpectNothingChanged();
  EXPECT_TRUE(engine_.log().Contains("500"));
}

TEST_P(QueryManagerFailure, DeadServerIsLoggedAndChangesNothing) {
  std::string deadHost;
  {
    // The inner server exists only to obtain a port; once it is destroyed at the end of the block,
    // nothing listens there. The request therefore never reaches server_, and the wait relies on
    // the log instead of a request count.
    tests::LoopbackHttpServer closed;
    deadHost = closed.Url("/");
  }
  query_->Playerurl = deadHost + "Zuvani/nuvi/Registar.php?";
  GetParam().send(*query_);
  ASSERT_TRUE(StepUntil([&] { return engine_.log().Contains(" failed"); }));
  ExpectNothingChanged();
  EXPECT_EQ(server_.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    MatchEndRequests, QueryManagerFailure,
    ::testing::Values(FailureCase{"UpdateMoeda", [](QueryManager& q) { q.SetPlayerMoeda(100); }},
                      FailureCase{"SetPlayerModalidade",
                                  [](QueryManager& q) { q.SetPlayerModali(1, "vitoria", 1); }},
                      FailureCase{"OneMoreGamePlayed", [](QueryManager& q) { q.CallOneMoreGame(); }}),
    [](const auto& instance) { return std::string(instance.param.requestName); });

TEST_F(QueryManagerTest, RequestWithoutHttpClientIsLogged) {
  // This engine has no HTTP service. The request ends with a log line without a transfer, so a
  // single step is enough.
  engine::Engine offline{{.preferences = &preferences_}};
  QueryManager* query = nullptr;
  offline.scenes().Register("Game", [&](engine::Engine&, engine::SceneObject& root) {
    query = &root.AddChild("QueryObject").AddComponent<QueryManager>(BackendSettings{server_.Url("/"), ""});
  });
  offline.LoadScene("Game");
  offline.Step(1.0 / 60);
  ASSERT_NE(query, nullptr);

  query->SetPlayerMoeda(5);
  offline.Step(1.0 / 60);
  EXPECT_TRUE(offline.log().Contains("UpdateMoeda not sent"));
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(QueryManagerTest, LeavingTheSceneWithARequestInFlightIsClean) {
  server_.Answer(kRegistar, "late");
  server_.Hold(kRegistar);
  engine_.scenes().Register("Menu", [](engine::Engine&, engine::SceneObject&) {});
  query_->CallOneMoreGame();
  // The server must have the request before the scene changes, or there would be nothing in flight
  // to leave behind. The answer is released only after the change, and the missing "Result:" shows
  // that it reached no callback. query_ points into the scene being left, so it is not used
  // afterwards.
  ASSERT_TRUE(StepUntil([&] { return server_.RequestCount() == 1; }));

  engine_.LoadScene("Menu");
  engine_.Step(1.0 / 60);
  server_.Release();
  ASSERT_TRUE(StepUntil([&] { return http_.InFlight() == 0; }));
  engine_.Step(1.0 / 60);
  EXPECT_FALSE(engine_.log().Contains("Result:"));
}

}  // namespace
}  // namespace tabuleiro

namespace tabuleiro {
namespace {

TEST_F(QueryManagerTest, OnlyTheLatestLearningRecordOfAFrameIsSentOnceTheTableIsFree) {
  std::mutex tableLock;
  query_->learningLock = &tableLock;
  query_->AILearnerURL = server_.Url("/ai.php?");
  // The error status makes the request fail on purpose, so that the last check can show that this
  // failure stays out of the log.
  server_.Answer("/ai.php", "ignored", 500);
  // Two seeds in each pit of the table add up to the 24 expected in total_seeds.
  for (auto& row : Master::numOru)
    for (int& pit : row) pit = 2;

  {
    // The opponent hands records over from its search, holding the table's lock throughout.
    std::lock_guard<std::mutex> searching(tableLock);
    // Both records arrive before the next step, and the second replaces the first: only "2_2_"
    // with -7 is posted, and not before the lock is released.
    query_->CallAddStatetoCloudJson("1_1_", 5);
    query_->CallAddStatetoCloudJson("2_2_", -7);
    for (int frame = 0; frame < 5; ++frame) engine_.Step(1.0 / 60);
    EXPECT_EQ(server_.RequestCount(), 0u);
  }
  ASSERT_TRUE(StepUntil([&] { return server_.RequestCount() == 1 && http_.InFlight() == 0; }));
  ASSERT_TRUE(StepUntil([&] { return !query_->IsRunning("InsertHeuristica"); }));
  // The extra frames give a leftover first record time to be sent, which OnlyRequest would then
  // report.
  for (int frame = 0; frame < 5; ++frame) engine_.Step(1.0 / 60);

  tests::RecordedRequest request = OnlyRequest();
  EXPECT_EQ(request.path, "/ai.php");
  EXPECT_EQ(request.query, "functionName=insert_heuristica");
  EXPECT_EQ(request.form, (http::FormFields{{"boardstate", "2_2_"}, {"value", "-7"}, {"total_seeds", "24"}}));
  EXPECT_FALSE(engine_.log().Contains("insert_heuristica"));  // its failure is nobody's business
}

TEST_F(QueryManagerTest, AnAnswerPastTheSizeCapIsLoggedEvenWhereFailuresAreNot) {
  query_->AILearnerURL = server_.Url("/ai.php?");
  server_.AnswerEndlessly("/ai.php");
  query_->CallAddStatetoCloudJson("1_1_", 5);
  // The answer has no end, so InFlight can only return to 0 because the client gives up the
  // transfer at its size limit.
  ASSERT_TRUE(StepUntil([&] { return server_.RequestCount() == 1 && http_.InFlight() == 0; }));
  ASSERT_TRUE(StepUntil([&] { return !query_->IsRunning("InsertHeuristica"); }));
  // The streamed lambda runs only if the check fails, and then adds the whole log to the message.
  EXPECT_TRUE(engine_.log().Contains("insert_heuristica failed: the answer is larger than")) << [&] {
    std::string lines;
    for (const std::string& line : engine_.log().Lines()) lines += line + "\n";
    return lines;
  }();
}

}  // namespace
}  // namespace tabuleiro
