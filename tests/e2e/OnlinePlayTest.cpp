// Two scripted online runs find each other through the menu and play whole matches through the
// relay, one relay or two sharing Redis, and print mirror images of them; the stake is taken and
// settled on both sides and on the back end. A run that leaves or dies mid-match loses it on the
// other device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/PostgresCluster.h"
#include "tests/support/RedisInstance.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

using Json = nlohmann::json;

std::vector<Json> Of(const std::vector<Json>& lines, const char* key) {
  std::vector<Json> found;
  for (const Json& line : lines)
    if (line.contains(key)) found.push_back(line);
  return found;
}

// Each device's own row comes first: the other's board is this one with its halves swapped.
Json Mirrored(const Json& board) {
  Json mirrored = Json::array();
  for (int i = 0; i < 12; ++i) mirrored.push_back(board[(i + 6) % 12]);
  return mirrored;
}

std::string Taps(int count = 600) {
  std::string taps;
  for (int i = 0; i < count; ++i) taps += (i ? "," : "") + std::string("0-") + std::to_string(i % 6);
  return taps;
}

// One scripted online run, in a data folder of its own.
struct Side {
  TempDir dir;
  std::unique_ptr<BackgroundRun> run;
  std::vector<Json> lines;

  // Against the relay and back end of `server`; `seed` is the run's random generator's.
  void Start(const ServerProcess& server, const char* variant, const std::string& taps,
             const char* seed = "1", const std::vector<std::string>& extra = {}) {
    std::vector<std::string> arguments = {"play",
                                          "--headless",
                                          "--online",
                                          "--variant",
                                          variant,
                                          "--relay",
                                          "127.0.0.1:" + std::to_string(server.RelayPort()),
                                          "--backend",
                                          server.Url(),
                                          "--no-bot",
                                          "--seed",
                                          seed,
                                          "--taps",
                                          taps,
                                          "--data-dir",
                                          dir.Path().string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    run = std::make_unique<BackgroundRun>(arguments, Output());
  }
  std::filesystem::path Output() const { return dir.Path() / "out.txt"; }
  void Finish() {
    const Outcome outcome = run->Wait();
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    lines = JsonLines(outcome.output);
  }
  // The coins the back end holds for this device's player, read by logging in again from it.
  int CoinsOnTheBackEnd(const ServerProcess& server) const {
    const Outcome login = RunTabuleiro("backend --flow login --data-dir " + dir.Path().string(), false,
                                       "export TABULEIRO_BACKEND_URL=" + server.Url());
    const std::size_t at = login.output.find("Moeda ");
    return at == std::string::npos ? -1 : std::stoi(login.output.substr(at + 6));
  }
};

// The two sides' lines `a` and `b` show one match, each from its own side, to the end.
void ExpectMirroredMatch(const std::vector<Json>& a, const std::vector<Json>& b) {
  const std::vector<Json> movesA = Of(a, "move"), movesB = Of(b, "move");
  ASSERT_FALSE(movesA.empty());
  ASSERT_EQ(movesA.size(), movesB.size());
  for (std::size_t m = 0; m < movesA.size(); ++m) {
    SCOPED_TRACE("move " + std::to_string(m + 1));
    EXPECT_EQ(movesB[m]["board"], Mirrored(movesA[m]["board"]));
    EXPECT_EQ(movesB[m]["captured"][0], movesA[m]["captured"][1]);
    EXPECT_EQ(movesB[m]["vez"], 1 - movesA[m]["vez"].get<int>());
    if (movesA[m].contains("round")) {
      // Nuvi: the pits one owns are the ones the other does not.
      EXPECT_EQ(movesB[m]["round"], movesA[m]["round"]);
      EXPECT_EQ(movesB[m]["conquista"], 12 - movesA[m]["conquista"].get<int>());
    }
  }
  const Json resultA = a.back()["result"], resultB = b.back()["result"];
  ASSERT_TRUE(resultA.is_object()) << a.back();
  ASSERT_TRUE(resultB.is_object()) << b.back();
  EXPECT_EQ(resultB["totals"][0], resultA["totals"][1]);
  EXPECT_EQ(resultB["totals"][1], resultA["totals"][0]);
  const std::string panelA = resultA["panel"], panelB = resultB["panel"];
  EXPECT_EQ(panelB, panelA == "win" ? "lose" : panelA == "lose" ? "win" : "draw");
}

// The stake (the lowest, 50) was taken from the starting 500 coins and the result paid out.
int CoinsAfter(const std::string& panel) {
  const int stake = 50, starting = 500;
  return starting - stake + (panel == "win" ? 2 * stake : panel == "draw" ? stake : 0);
}

std::string Panel(const std::vector<Json>& lines) {
  return lines.back()["result"].is_object() ? lines.back()["result"].value("panel", "") : "";
}

void ExpectStakeSettled(const ServerProcess& server, const Side& side) {
  EXPECT_EQ(side.CoinsOnTheBackEnd(server), CoinsAfter(Panel(side.lines))) << Panel(side.lines);
}

TEST(OnlinePlayTest, TwoRunsPlayMirroredMatchesAndSettleTheStake) {
  TempDir serverDir;
  ServerProcess server(serverDir.Path());
  const char* variants[] = {"pia", "seca"};
  Side sides[2][2];
  for (int v = 0; v < 2; ++v)
    for (Side& side : sides[v]) side.Start(server, variants[v], Taps());
  for (auto& pair : sides)
    for (Side& side : pair) side.Finish();
  for (int v = 0; v < 2; ++v) {
    SCOPED_TRACE(variants[v]);
    ASSERT_EQ(Of(sides[v][0].lines, "scene").size(), 1u);
    EXPECT_EQ(Of(sides[v][0].lines, "scene")[0]["scene"], "Multiplayer");
    EXPECT_EQ(Of(sides[v][0].lines, "registered").size(), 1u);
    ExpectMirroredMatch(sides[v][0].lines, sides[v][1].lines);
    for (const Side& side : sides[v]) ExpectStakeSettled(server, side);
  }
}

// Scripted Nuvi taps can keep a few seeds going round for a long time: these end a match of four
// rounds in 89 moves (worked out with an offline two-player run), split into each side's moves as
// each sees its own row. The first player is drawn by the run that joins the other's room: with
// seeds 1 and 2 the first run moves first whichever of the two joins.
constexpr const char* kNuviFirst =
    "0-2,0-5,0-3,0-1,0-2,0-1,0-0,0-2,0-3,0-0,0-0,0-5,0-2,0-4,0-2,0-0,0-5,0-5,0-4,0-3,0-3,0-3,0-4,0-5,0-5,"
    "0-4,0-4,0-4,0-4,0-5,0-4,0-4,0-5,0-5,0-5,0-5";
constexpr const char* kNuviSecond =
    "0-5,0-1,0-4,0-3,0-0,0-1,0-4,0-1,0-0,0-3,0-2,0-3,0-1,0-2,0-1,0-2,0-1,1-2,1-0,0-5,0-4,1-2,0-1,0-2,0-4,"
    "1-2,0-5,0-5,0-0,1-0,0-2,0-5,1-3,0-0,0-0,0-2,0-0,1-0,1-3,1-1,0-5,0-0,1-0,0-2,0-4,0-5,1-1,1-0,0-3,1-3,"
    "0-1,0-2,1-0";

TEST(OnlinePlayTest, TwoRunsPlayAMirroredNuviMatchAndSettleTheStake) {
  TempDir serverDir;
  ServerProcess server(serverDir.Path());
  Side sides[2];
  sides[0].Start(server, "nuvi", kNuviFirst, "1");
  sides[1].Start(server, "nuvi", kNuviSecond, "2");
  for (Side& side : sides) side.Finish();
  ExpectMirroredMatch(sides[0].lines, sides[1].lines);
  EXPECT_TRUE(Of(sides[0].lines, "skipped").empty()) << "the taps no longer fit the match";
  for (const Side& side : sides) ExpectStakeSettled(server, side);
}

// Two relays, as on two machines: their rooms live in one Redis and their back ends share one
// PostgreSQL database, so that a device registered through either is known to both relays' logins
// and its coins are the same wherever it asks.
TEST(OnlinePlayTest, TwoRelaysSharingRedisServeOneMatch) {
  std::string why;
  const std::unique_ptr<RedisInstance> redis = RedisInstance::Start(&why);
  if (!redis) GTEST_SKIP() << "Redis tests skipped: " << why;
  const std::unique_ptr<PostgresCluster> database = PostgresCluster::Start(&why);
  if (!database) GTEST_SKIP() << "Two-relay tests need PostgreSQL too, skipped: " << why;
  TempDir firstDir, secondDir;
  const std::vector<std::string> shared = {"--redis", redis->Url(), "--database", database->Url()};
  ServerProcess first(firstDir.Path(), 0, shared), second(secondDir.Path(), 0, shared);
  Side sides[2];
  sides[0].Start(first, "seca", Taps());
  sides[1].Start(second, "seca", Taps());
  for (Side& side : sides) side.Finish();
  ExpectMirroredMatch(sides[0].lines, sides[1].lines);
  for (const Side& side : sides) ExpectStakeSettled(first, side);
}

// A run whose taps run out leaves the room: the other is told at once and wins the match.
TEST(OnlinePlayTest, APlayerWhoLeavesMidMatchLosesItOnTheOtherDevice) {
  TempDir serverDir;
  ServerProcess server(serverDir.Path());
  Side sides[2];
  sides[0].Start(server, "seca", "0-0,0-1");
  sides[1].Start(server, "seca", Taps());
  for (Side& side : sides) side.Finish();
  EXPECT_TRUE(sides[0].lines.back()["result"].is_null()) << sides[0].lines.back();
  const Json stayed = sides[1].lines.back()["result"];
  ASSERT_TRUE(stayed.is_object()) << sides[1].lines.back();
  EXPECT_EQ(stayed["panel"], "win");
  EXPECT_EQ(stayed["totals"], Json::parse("[30,18]"));
}

// Alone on the server, the run is handed to a bot once the waiting screen has counted down: the
// bot's match is played and printed like an online one, and its stake settled on the back end.
TEST(OnlinePlayTest, NobodyComingTheRunPlaysABot) {
  TempDir serverDir;
  ServerProcess server(serverDir.Path());
  Side side;
  side.run = std::make_unique<BackgroundRun>(
      std::vector<std::string>{"play", "--headless", "--online", "--variant", "seca", "--relay",
                               "127.0.0.1:" + std::to_string(server.RelayPort()), "--backend", server.Url(),
                               "--bot-after", "1", "--taps", Taps(), "--data-dir", side.dir.Path().string()},
      side.dir.Path() / "out.txt");
  const Outcome outcome = side.run->Wait();
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  side.lines = JsonLines(outcome.output);
  ASSERT_EQ(Of(side.lines, "scene").size(), 1u);
  EXPECT_EQ(Of(side.lines, "scene")[0]["scene"], "MultiplayerBot");
  EXPECT_FALSE(Of(side.lines, "move").empty());
  const Json result = side.lines.back()["result"];
  ASSERT_TRUE(result.is_object()) << side.lines.back();
  const std::string panel = result["panel"];
  const int stake = 50, starting = 500;
  const int expected = starting - stake + (panel == "win" ? 2 * stake : panel == "draw" ? stake : 0);
  const Outcome login = RunTabuleiro("backend --flow login --data-dir " + side.dir.Path().string(), false,
                                     "export TABULEIRO_BACKEND_URL=" + server.Url());
  EXPECT_NE(login.output.find("Moeda " + std::to_string(expected) + "\n"), std::string::npos)
      << panel << ": " << login.output;
}

// A short match: each side's taps run out after a few moves, and it leaves the room.
constexpr int kChallengeTaps = 6;

// Two accounts that are friends: ana challenges bea from the friends' list, bea's game gets the
// push notice and the card, and accepts or refuses it.
struct ChallengeRuns {
  ChallengeRuns(const ServerProcess& server, const char* answer) {
    const std::string relay = "127.0.0.1:" + std::to_string(server.RelayPort());
    const std::vector<std::string> sideArguments[2] = {
        {"--account", "ana", "--challenge", "bea", "--variant", "seca"}, {"--account", "bea", answer}};
    for (int s = 0; s < 2; ++s) {
      std::vector<std::string> arguments = {
          "play",       "--headless", "--relay", relay,        "--backend",
          server.Url(), "--taps",     Taps(),    "--data-dir", sides[s].dir.Path().string()};
      arguments.insert(arguments.end(), sideArguments[s].begin(), sideArguments[s].end());
      sides[s].run = std::make_unique<BackgroundRun>(arguments, sides[s].Output());
    }
    for (Side& side : sides) side.Finish();
  }
  Side sides[2];
};

TEST(OnlinePlayTest, AFriendAcceptsAChallengeAndBothPlayItMirrored) {
  TempDir serverDir;
  ServerProcess server(serverDir.Path());
  ChallengeRuns runs(server, "--accept-challenge");
  const std::vector<Json>& ana = runs.sides[0].lines;
  const std::vector<Json>& bea = runs.sides[1].lines;
  ASSERT_EQ(Of(bea, "challenged").size(), 1u);
  const Json challenged = Of(bea, "challenged")[0]["challenged"];
  EXPECT_EQ(challenged["by"], "Ana");
  EXPECT_EQ(challenged["variant"], "seca");
  EXPECT_EQ(challenged["notice"], "Desafio: Ana desafia-te");
  for (const std::vector<Json>* lines : {&ana, &bea}) {
    ASSERT_EQ(Of(*lines, "scene").size(), 1u);
    EXPECT_EQ(Of(*lines, "scene")[0]["scene"], "Multiplayer");
  }
  const std::vector<Json> movesA = Of(ana, "move"), movesB = Of(bea, "move");
  ASSERT_GE(std::min(movesA.size(), movesB.size()), static_cast<std::size_t>(kChallengeTaps));
  for (std::size_t m = 0; m < std::min(movesA.size(), movesB.size()); ++m) {
    EXPECT_EQ(movesB[m]["board"], Mirrored(movesA[m]["board"])) << "move " << m + 1;
    EXPECT_EQ(movesB[m]["vez"], 1 - movesA[m]["vez"].get<int>()) << "move " << m + 1;
  }
}

TEST(OnlinePlayTest, AFriendRefusesAChallengeAndTheChallengerSeesTheNotice) {
  TempDir serverDir;
  ServerProcess server(serverDir.Path());
  ChallengeRuns runs(server, "--refuse-challenge");
  const std::vector<Json>& ana = runs.sides[0].lines;
  ASSERT_EQ(Of(ana, "refused").size(), 1u) << ana.back();
  EXPECT_EQ(Of(ana, "refused")[0]["refused"], "Bea Nao Pode jogar agora");
  EXPECT_TRUE(Of(ana, "scene").empty());
  EXPECT_EQ(Of(runs.sides[1].lines, "menu").back()["menu"], "ButtonRefuseChallenge");
}

// The lines a run still going has printed so far.
std::vector<Json> LinesSoFar(const Side& side) {
  std::ifstream in(side.Output());
  std::ostringstream text;
  text << in.rdbuf();
  return JsonLines(text.str());
}

// Waits until `side` has printed what `enough` asks for; false after two minutes.
bool WaitForLines(const Side& side, const std::function<bool(const std::vector<Json>&)>& enough) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!enough(LinesSoFar(side))) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// A device that dies mid-match (its process killed) drops its connection: the other is told and
// wins as against a player who left, and the back end pays it; the dead one's stake stays taken.
TEST(OnlinePlayTest, APlayerWhoseDeviceDiesMidMatchLosesIt) {
  TempDir serverDir;
  ServerProcess server(serverDir.Path());
  Side sides[2];
  for (Side& side : sides) side.Start(server, "seca", Taps());
  ASSERT_TRUE(
      WaitForLines(sides[0], [](const std::vector<Json>& lines) { return Of(lines, "move").size() >= 4; }));
  sides[0].run->Signal(SIGKILL);
  EXPECT_EQ(sides[0].run->Wait().status, -1);
  sides[1].Finish();
  const Json stayed = sides[1].lines.back()["result"];
  ASSERT_TRUE(stayed.is_object()) << sides[1].lines.back();
  EXPECT_EQ(stayed["panel"], "win");
  EXPECT_LT(Of(sides[1].lines, "move").size(), 20u) << "the match went on without the other";
  EXPECT_EQ(sides[1].CoinsOnTheBackEnd(server), CoinsAfter("win"));
  EXPECT_EQ(sides[0].CoinsOnTheBackEnd(server), CoinsAfter("lose"));
}

// Both ask for a rematch and agree to the other's: a fresh board, mirrored again, and a stake
// taken again; one dies in it, and each match is settled.
TEST(OnlinePlayTest, TwoRunsPlayARematchAndEachMatchIsSettled) {
  TempDir serverDir;
  ServerProcess server(serverDir.Path());
  Side sides[2];
  for (Side& side : sides) side.Start(server, "seca", Taps(), "1", {"--rematch"});
  const auto inRematch = [](const std::vector<Json>& lines) {
    const auto agreed =
        std::find(lines.begin(), lines.end(), Json{{"panel", "rematch request"}, {"answer", "agree"}});
    return std::count_if(agreed, lines.end(), [](const Json& line) { return line.contains("move"); }) >= 2;
  };
  ASSERT_TRUE(WaitForLines(sides[0], inRematch));
  sides[0].run->Signal(SIGKILL);
  sides[0].run->Wait();
  sides[0].lines = LinesSoFar(sides[0]);
  sides[1].Finish();
  std::vector<Json> matches[2][2];
  for (int s = 0; s < 2; ++s) {
    const std::vector<Json>& lines = sides[s].lines;
    const auto firstResult =
        std::find_if(lines.begin(), lines.end(), [](const Json& line) { return line.contains("result"); });
    ASSERT_TRUE(firstResult != lines.end() && firstResult + 1 != lines.end()) << "no rematch";
    EXPECT_EQ(firstResult[1], Json::parse(R"({"panel":"result","answer":"rematch"})"));
    matches[0][s].assign(lines.begin(), firstResult + 1);
    matches[1][s].assign(firstResult + 1, lines.end());
  }
  ExpectMirroredMatch(matches[0][0], matches[0][1]);
  // The rematch begins on a fresh board, its moves counted from 1; the other wins it.
  const std::vector<Json> rematchMoves = Of(matches[1][1], "move");
  ASSERT_FALSE(rematchMoves.empty());
  EXPECT_EQ(rematchMoves[0]["move"], 1);
  EXPECT_EQ(rematchMoves[0]["captured"], Json::parse("[0,0]"));
  EXPECT_EQ(Panel(matches[1][1]), "win");
  const int stake = 50;
  EXPECT_EQ(sides[0].CoinsOnTheBackEnd(server), CoinsAfter(Panel(matches[0][0])) - stake);
  EXPECT_EQ(sides[1].CoinsOnTheBackEnd(server), CoinsAfter(Panel(matches[0][1])) + stake);
}

TEST(OnlinePlayTest, BadOnlineArgumentsGetAMessageAndStatusTwo) {
  TempDir dir;
  const std::string data = " --data-dir " + dir.Path().string();
  for (const char* arguments :
       {"play --online --taps 0-1 --relay nohost", "play --online --taps 0-1 --relay 127.0.0.1:0",
        "play --online --taps 0-1 --relay 127.0.0.1:99999", "play --online --taps 0-1 --backend ftp://x/",
        "play --taps 0-1 --relay 127.0.0.1:9933", "play --taps 0-1 --rematch", "play --online",
        "play --online --players 2 --taps 0-1", "play --online --menu offline,seca,2 --taps 0-1",
        "play --menu online,seca --taps 0-1", "play --online --taps 0-1 --bot-after 0",
        "play --online --taps 0-1 --bot-after soon", "play --challenge bea --taps 0-1",
        "play --account ana --challenge bea",
        "play --account ana --challenge bea --accept-challenge --taps 0-1",
        "play --account bea --accept-challenge --refuse-challenge --taps 0-1",
        "play --account bea --accept-challenge --variant pia --taps 0-1"}) {
    SCOPED_TRACE(arguments);
    const Outcome run = RunTabuleiro(arguments + data, true);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("tabuleiro: ", 0), 0u) << run.output;
  }
}

}  // namespace
}  // namespace tabuleiro::tests
