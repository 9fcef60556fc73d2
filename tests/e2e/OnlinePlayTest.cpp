// Two scripted online runs against one tabuleiro-server find each other through the menu, play a
// whole match of Pia and of Seca through the relay, and print mirror images of it; the stake is
// taken and settled on both sides and on the back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

using Json = nlohmann::json;

std::vector<Json> Lines(const std::string& output) {
  std::vector<Json> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    Json parsed = Json::parse(line, nullptr, false);
    if (!parsed.is_discarded()) lines.push_back(std::move(parsed));
  }
  return lines;
}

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

struct Side {
  TempDir dir;
  std::unique_ptr<BackgroundRun> run;
  std::vector<Json> lines;
};

TEST(OnlinePlayTest, TwoRunsPlayMirroredMatchesAndSettleTheStake) {
  TempDir serverDir;
  ServerProcess server(serverDir.Path());
  // Scripted Nuvi taps can keep a few seeds going round for ever; its mirrored moves are tested
  // with one engine (tests/online).
  const char* variants[] = {"pia", "seca"};
  Side sides[2][2];
  for (int v = 0; v < 2; ++v) {
    for (Side& side : sides[v]) {
      side.run = std::make_unique<BackgroundRun>(
          std::vector<std::string>{"play", "--headless", "--online", "--variant", variants[v], "--relay",
                                   "127.0.0.1:" + std::to_string(server.RelayPort()), "--backend",
                                   server.Url(), "--no-bot", "--taps", Taps(), "--data-dir",
                                   side.dir.Path().string()},
          side.dir.Path() / "out.txt");
    }
  }
  for (auto& pair : sides) {
    for (Side& side : pair) {
      const Outcome outcome = side.run->Wait();
      EXPECT_EQ(outcome.status, 0) << outcome.output;
      side.lines = Lines(outcome.output);
    }
  }
  for (int v = 0; v < 2; ++v) {
    SCOPED_TRACE(variants[v]);
    const std::vector<Json>& a = sides[v][0].lines;
    const std::vector<Json>& b = sides[v][1].lines;
    ASSERT_EQ(Of(a, "scene").size(), 1u);
    EXPECT_EQ(Of(a, "scene")[0]["scene"], "Multiplayer");
    EXPECT_EQ(Of(a, "registered").size(), 1u);
    const std::vector<Json> movesA = Of(a, "move"), movesB = Of(b, "move");
    ASSERT_FALSE(movesA.empty());
    ASSERT_EQ(movesA.size(), movesB.size());
    for (std::size_t m = 0; m < movesA.size(); ++m) {
      EXPECT_EQ(movesB[m]["board"], Mirrored(movesA[m]["board"])) << "move " << m + 1;
      EXPECT_EQ(movesB[m]["captured"][0], movesA[m]["captured"][1]) << "move " << m + 1;
      EXPECT_EQ(movesB[m]["vez"], 1 - movesA[m]["vez"].get<int>()) << "move " << m + 1;
    }
    const Json resultA = a.back()["result"], resultB = b.back()["result"];
    ASSERT_TRUE(resultA.is_object()) << a.back();
    ASSERT_TRUE(resultB.is_object()) << b.back();
    EXPECT_EQ(resultB["totals"][0], resultA["totals"][1]);
    EXPECT_EQ(resultB["totals"][1], resultA["totals"][0]);
    const std::string panelA = resultA["panel"], panelB = resultB["panel"];
    EXPECT_EQ(panelB, panelA == "win" ? "lose" : panelA == "lose" ? "win" : "draw");

    // The back end counts the stake taken from both and the pay-out of the result: logging in
    // again from each device reads its coins there.
    const int stake = 50, starting = 500;
    for (int s = 0; s < 2; ++s) {
      const std::string panel = s == 0 ? panelA : panelB;
      const int expected = starting - stake + (panel == "win" ? 2 * stake : panel == "draw" ? stake : 0);
      const Outcome login = RunTabuleiro("backend --flow login --data-dir " + sides[v][s].dir.Path().string(),
                                         false, "export TABULEIRO_BACKEND_URL=" + server.Url());
      EXPECT_NE(login.output.find("Moeda " + std::to_string(expected) + "\n"), std::string::npos)
          << panel << ": " << login.output;
    }
  }
}

// A run whose taps run out leaves the room: the other is told at once and wins the match.
TEST(OnlinePlayTest, APlayerWhoLeavesMidMatchLosesItOnTheOtherDevice) {
  TempDir serverDir;
  ServerProcess server(serverDir.Path());
  Side sides[2];
  const std::string taps[2] = {"0-0,0-1", Taps()};
  for (int s = 0; s < 2; ++s) {
    sides[s].run = std::make_unique<BackgroundRun>(
        std::vector<std::string>{"play", "--headless", "--online", "--variant", "seca", "--relay",
                                 "127.0.0.1:" + std::to_string(server.RelayPort()), "--backend", server.Url(),
                                 "--taps", taps[s], "--data-dir", sides[s].dir.Path().string()},
        sides[s].dir.Path() / "out.txt");
  }
  for (Side& side : sides) {
    const Outcome outcome = side.run->Wait();
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    side.lines = Lines(outcome.output);
  }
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
  side.lines = Lines(outcome.output);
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
      sides[s].run = std::make_unique<BackgroundRun>(arguments, sides[s].dir.Path() / "out.txt");
    }
    for (Side& side : sides) {
      const Outcome outcome = side.run->Wait();
      EXPECT_EQ(outcome.status, 0) << outcome.output;
      side.lines = Lines(outcome.output);
    }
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

TEST(OnlinePlayTest, BadOnlineArgumentsGetAMessageAndStatusTwo) {
  TempDir dir;
  const std::string data = " --data-dir " + dir.Path().string();
  for (const char* arguments :
       {"play --online --taps 0-1 --relay nohost", "play --online --taps 0-1 --relay 127.0.0.1:0",
        "play --online --taps 0-1 --relay 127.0.0.1:99999", "play --online --taps 0-1 --backend ftp://x/",
        "play --taps 0-1 --relay 127.0.0.1:9933", "play --online", "play --online --players 2 --taps 0-1",
        "play --online --menu offline,seca,2 --taps 0-1", "play --menu online,seca --taps 0-1",
        "play --online --taps 0-1 --bot-after 0", "play --online --taps 0-1 --bot-after soon",
        "play --challenge bea --taps 0-1", "play --account ana --challenge bea",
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
