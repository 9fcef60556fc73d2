// Two tabuleiro-server instances sharing one PostgreSQL database: a player's requests may reach
// either, and what one answered the other knows.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "server/service/DeviceSecret.h"
#include "server/service/ServiceSettings.h"
#include "tests/support/PostgresCluster.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

// Starts two server processes, each with a data folder of its own, on one PostgreSQL database.
// Whatever one server knows of the other's requests must therefore have gone through the database.
// Skipped, with the reason, where PostgreSQL cannot be started.
class PostgresServersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    cluster_ = PostgresCluster::Start(&why);
    if (!cluster_) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
    first_ = std::make_unique<ServerProcess>(dirA_.Path(), 0,
                                             std::vector<std::string>{"--database", cluster_->Url()});
    second_ = std::make_unique<ServerProcess>(dirB_.Path(), 0,
                                              std::vector<std::string>{"--database", cluster_->Url()});
  }

  // Returns the body of the answer. When there is no answer at all it returns "(no answer)" and
  // leaves `status` and `issued` untouched, so callers start `status` at 0. `issued` receives the
  // device secret from the answer's header.
  static std::string Post(ServerProcess& server, const std::string& target, const std::string& body,
                          const std::string& secret = "", int* status = nullptr,
                          std::string* issued = nullptr, const std::string& socialToken = "") {
    // A client for each call, so the threads of the tests below share no connection.
    httplib::Client client(server.Url(""));
    httplib::Headers headers;
    if (!secret.empty()) headers.emplace(std::string(server::kSecretHeader), secret);
    if (!socialToken.empty()) headers.emplace(std::string(server::kSocialTokenHeader), socialToken);
    auto answer = client.Post("/Zuvani/nuvi/" + target, headers, body, "application/x-www-form-urlencoded");
    if (!answer) return "(no answer)";
    if (status != nullptr) *status = answer->status;
    if (issued != nullptr) *issued = answer->get_header_value(std::string(server::kSecretHeader));
    return answer->body;
  }

  // Members are destroyed in reverse order, so the servers go first, then their folders, then the
  // cluster they connect to. Keep this order.
  std::unique_ptr<PostgresCluster> cluster_;
  TempDir dirA_, dirB_;
  std::unique_ptr<ServerProcess> first_, second_;
};

TEST_F(PostgresServersTest, EitherServerAnswersForTheSameRecords) {
  std::string ana, beto;
  // Each server checks the social sign-in with its own stand-in, on the same accounts.
  EXPECT_EQ(Post(*first_, "Registar.php?functionName=RegisterUser", "nome=Ana&playerfb=100001", "", nullptr,
                 &ana, first_->SocialToken("ana")),
            "11_500");
  EXPECT_EQ(Post(*second_, "Registar.php?functionName=RegisterUser", "nome=Beto&playerfb=100002", "", nullptr,
                 &beto, second_->SocialToken("bea")),
            "12_500");
  // No social token this time: the secret that the first server issued is enough for the second to
  // recognise the device.
  EXPECT_EQ(Post(*second_, "Registar.php?functionName=RegisterUser", "nome=Ana&playerfb=100001", ana),
            "11_500");
  EXPECT_EQ(Post(*first_, "Registar.php?functionName=InserirPlayerModalidade", "player=11&tipojogo=2", ana),
            "ok");
  // The stake is taken by one server and the win paid by the other: 500 - 30 = 470, then 470 + 60
  // = 530. The payment would be refused if the first server could not see the stake.
  EXPECT_EQ(Post(*second_, "Registar.php?functionName=UpdateMoeda", "player=11&valor=-30", ana), "470");
  EXPECT_EQ(Post(*first_, "Registar.php?functionName=UpdateMoeda", "player=11&valor=60", ana), "530");
  EXPECT_EQ(Post(*second_, "Registar.php?functionName=SetPlayerModalidade",
                 "player=11&tipojogo=2&valor=16&campo=pontos&adversario=12", ana),
            "ok");
  EXPECT_EQ(Post(*first_, "Registar.php?functionName=GetPlayerModalidade", "player=11&tipojogo=2", ana),
            "16_1_0_0_0");
  // The guest is named by account, 100002, and the answer gives that account's player id, 12. The
  // challenge is then read on the other server with the guest's own secret.
  EXPECT_EQ(Post(*first_, "desafiar.php?functionName=InserirDesafio",
                 "player=11&aposta=5&gmode=2&guest=100002", ana),
            "12");
  EXPECT_EQ(Post(*second_, "desafiar.php?functionName=GetDesafio", "player=12", beto), "100001_2_5_Ana+");
  EXPECT_EQ(Post(*first_, "ranking.php?functionName=GetTopRunModalidade", "tipojogo=2&country=", ""),
            "100001_16_Ana+");
  EXPECT_EQ(Post(*second_, "AILearner.php?functionName=GetBotData", "idPlayer=11&tipoJogo=2", ana),
            "1_1_nulo_Amilcar");
  // Refusals are the same on either server, and write nothing.
  int status = 0;
  Post(*second_, "Registar.php?functionName=UpdateMoeda", "player=11&valor=-5", beto, &status);
  EXPECT_EQ(status, 403);
  Post(*first_, "Registar.php?functionName=UpdateMoeda", "player=11&valor=999", ana, &status);
  EXPECT_EQ(status, 409);
  // Still 530, so neither refused request moved the balance.
  EXPECT_EQ(Post(*first_, "Registar.php?functionName=RegisterUser", "nome=Ana&playerfb=100001", ana),
            "11_530");
}

// Checking the balance and taking the stake must be one step across both servers. If two requests
// could read the same balance before either wrote, more than twelve would succeed.
TEST_F(PostgresServersTest, StakesTakenAtOnceOnBothServersNeverOverdrawTheBalance) {
  std::string ana;
  Post(*first_, "Registar.php?functionName=RegisterUser", "nome=Ana&playerfb=100001", "", nullptr, &ana,
       first_->SocialToken("ana"));
  // 500 coins; twenty stakes of 40 on two servers at once: twelve fit, the rest are refused.
  std::atomic<int> taken = 0;
  std::atomic<int> refused = 0;
  std::vector<std::thread> players;
  for (int i = 0; i < 20; ++i) {
    // `i` is copied because the loop goes on changing it. The rest is captured by reference, which
    // holds because the threads are joined before those variables go away.
    players.emplace_back([&, i] {
      int status = 0;
      Post(i % 2 == 0 ? *first_ : *second_, "Registar.php?functionName=UpdateMoeda", "player=11&valor=-40",
           ana, &status);
      // Other statuses count in neither total, so 12 and 8 adding up to 20 also proves that no
      // request failed in another way.
      if (status == 200) ++taken;
      if (status == 409) ++refused;
    });
  }
  for (std::thread& player : players) player.join();
  EXPECT_EQ(taken, 12);
  EXPECT_EQ(refused, 8);
  // Twelve stakes of 40 take 480 of the 500 coins, leaving 20.
  EXPECT_EQ(Post(*second_, "Registar.php?functionName=RegisterUser", "nome=Ana&playerfb=100001", ana),
            "11_20");
}

// Twelve first sign-ins race for one account, six on each server. All must get the same player,
// whichever request creates it.
TEST_F(PostgresServersTest, ANewAccountSignedInOnManyDevicesAtOnceIsOnePlayer) {
  const std::string tokens[2] = {first_->SocialToken("bea"), second_->SocialToken("bea")};
  // Sized before the threads start, so each writes its own element and no lock is needed.
  std::vector<std::string> answers(12);
  std::vector<std::thread> devices;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    devices.emplace_back([&, i] {
      answers[i] = Post(i % 2 == 0 ? *first_ : *second_, "Registar.php?functionName=RegisterUser",
                        "nome=Bea&playerfb=100002", "", nullptr, nullptr, tokens[i % 2]);
    });
  }
  for (std::thread& device : devices) device.join();
  for (const std::string& answer : answers) EXPECT_EQ(answer, "11_500");
}

}  // namespace
}  // namespace tabuleiro::tests
