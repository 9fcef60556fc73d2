// The scripted run's social sign-in and rewarded video, against a real tabuleiro-server.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <tuple>

#include "backend/BackendSettings.h"
#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

using json = nlohmann::json;

class AccountRunTest : public ::testing::Test {
 protected:
  Outcome Play(const std::string& account, const std::string& extra = "", std::string folder = "") {
    if (folder.empty()) folder = account;
    return RunTabuleiro(
        "play --headless --account " + account + " --data-dir " + (dir / folder).string() + " " + extra,
        false, "export TABULEIRO_BACKEND_URL=" + server.Url("/"));
  }

  TempDir dir;
  ServerProcess server{dir / "server"};
};

TEST_F(AccountRunTest, EachSeededAccountSeesItsFriendsWhoPlay) {
  // cid signs in after ana on her device: a change of user, with its own player and friends.
  const std::tuple<const char*, const char*, int, std::vector<std::string>> accounts[] = {
      {"ana", "ana", 11, {"Bea Lopes"}}, {"cid", "ana", 12, {}}, {"bea", "bea", 13, {"Ana Tavares"}}};
  for (const auto& [account, folder, player, friends] : accounts) {
    const Outcome run = Play(account, "", folder);
    ASSERT_EQ(run.status, 0) << run.output;
    const json line = JsonLines(run.output).at(0);
    EXPECT_EQ(line["account"], account);
    EXPECT_EQ(line["IdPlayer"], player) << account;
    std::vector<std::string> names;
    for (const json& f : line["friends"]) {
      names.push_back(f["name"]);
      EXPECT_EQ(f["level"], "1");
    }
    EXPECT_EQ(names, friends) << account;
  }
  // Each login wrote the player's record in the cloud, for the push notices.
  std::ifstream file(dir / "server" / "cloud.json");
  const json cloud = json::parse(file);
  for (const char* player : {"11", "12", "13"}) {
    const json& record = cloud["db"]["users"][player];
    EXPECT_EQ(record.value("device", ""), "ANDROID") << player;
    EXPECT_EQ(record.value("token", "").size(), 64u) << player;
    EXPECT_FALSE(record.value("language", "").empty()) << player;
  }
  const Outcome nobody = Play("zed");
  EXPECT_EQ(nobody.status, 1);
  EXPECT_NE(nobody.output.find("sign-in as zed refused"), std::string::npos) << nobody.output;
}

TEST_F(AccountRunTest, AnAccountSignedInOnASecondDeviceIsTheSamePlayerWithTheSameCoins) {
  // The first device registers ana and earns a video's hundred coins.
  const Outcome first = Play("ana", "--watch-video finished", "phone");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(JsonLines(first.output).back()["Moeda"], 600);
  // A second device, with a data folder of its own, signs in to the same account.
  const Outcome second = Play("ana", "", "tablet");
  ASSERT_EQ(second.status, 0) << second.output;
  const json signedIn = JsonLines(second.output).at(0);
  EXPECT_EQ(signedIn["IdPlayer"], 11);
  EXPECT_EQ(signedIn["Moeda"], 600);
  // Its player is its own now, and another account still signs in there after it.
  const Outcome changed = Play("cid", "", "tablet");
  ASSERT_EQ(changed.status, 0) << changed.output;
  EXPECT_EQ(JsonLines(changed.output).at(0)["IdPlayer"], 12);
  const Outcome back = Play("ana", "", "tablet");
  EXPECT_EQ(JsonLines(back.output).at(0)["IdPlayer"], 11) << back.output;
  // No request of the sign-ins was refused, and the friends' ids were answered (bea never played).
  for (const char* folder : {"phone", "tablet"}) {
    std::ifstream file(dir / folder / "tabuleiro.log");
    const std::string log{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(log.find("HTTP 403"), std::string::npos) << folder << ":\n" << log;
    EXPECT_EQ(log.find("Login refused"), std::string::npos) << folder;
    EXPECT_NE(log.find("Result:0"), std::string::npos) << folder << ":\n" << log;
  }
}

TEST_F(AccountRunTest, ALoginOnASecondDeviceSignsTheFirstOutOfTheAccount) {
  ASSERT_EQ(Play("ana", "", "phone").status, 0);
  // The phone stays signed in while the tablet signs in to the same account.
  ScopedEnvironment backEnd(BackendSettings::kHostVariable, server.Url("/").c_str());
  BackgroundRun phone(
      {"play", "--headless", "--account", "ana", "--stay", "60", "--data-dir", (dir / "phone").string()},
      dir / "phone.out");
  ASSERT_TRUE(phone.started());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto printed = [this] {
    std::ifstream in(dir / "phone.out");
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  while (printed().find("\"IdPlayer\":11") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const Outcome tablet = Play("ana", "", "tablet");
  ASSERT_EQ(tablet.status, 0) << tablet.output;
  EXPECT_EQ(JsonLines(tablet.output).at(0)["IdPlayer"], 11);
  // Long before its minute is up, the phone is signed out and shows why.
  const Outcome signedOut = phone.Wait();
  EXPECT_EQ(signedOut.status, 0) << signedOut.output;
  const std::vector<json> lines = JsonLines(signedOut.output);
  ASSERT_EQ(lines.size(), 2u) << signedOut.output;
  // In the language of a fresh data folder.
  EXPECT_EQ(lines[1], json::parse(R"({"loggedOff":"Sesson tirminadu"})"));
  EXPECT_LT(std::chrono::steady_clock::now(), deadline);
}

TEST_F(AccountRunTest, OnlyAFinishedVideoPaysAHundredCoinsOnTheDeviceAndTheBackEndOnce) {
  const std::pair<const char*, int> videos[] = {{"skipped", 500}, {"failed", 500}, {"finished", 600}};
  for (const auto& [end, coins] : videos) {
    const Outcome run = Play("ana", std::string("--watch-video ") + end);
    ASSERT_EQ(run.status, 0) << run.output;
    const json last = JsonLines(run.output).back();
    EXPECT_EQ(last["video"], end);
    EXPECT_EQ(last["Moeda"], coins) << end;
  }
  // The back end holds the same balance, and takes no reward on the game's word alone.
  const std::string backend = "backend --data-dir " + (dir / "ana").string() + " ";
  const Outcome forged = RunTabuleiro(backend + "UpdateMoeda player=11 valor=100", true,
                                      "export TABULEIRO_BACKEND_URL=" + server.Url("/"));
  EXPECT_NE(forged.output.find("409"), std::string::npos) << forged.output;
  const Outcome balance = RunTabuleiro(backend + "RegisterUser nome=Ana playerfb=100001", true,
                                       "export TABULEIRO_BACKEND_URL=" + server.Url("/"));
  EXPECT_NE(balance.output.find("11_600"), std::string::npos) << balance.output;
}

}  // namespace
}  // namespace tabuleiro::tests
