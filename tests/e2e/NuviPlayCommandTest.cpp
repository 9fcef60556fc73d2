// The scripted run of Nuvi through the command line: `tabuleiro play --variant nuvi`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

using Json = nlohmann::json;
using tests::Outcome;
using tests::RunTabuleiro;

// Every pit of both rows, `times` over: the rules play the ones they accept and skip the others.
std::string EveryPit(int times) {
  std::string taps;
  for (int i = 0; i < times; ++i)
    for (int row = 0; row < 2; ++row)
      for (int pit = 0; pit < 6; ++pit)
        taps += (taps.empty() ? "" : ",") + std::to_string(row) + "-" + std::to_string(pit);
  return taps;
}

int Sum(const Json& values) {
  int sum = 0;
  for (const Json& v : values) sum += v.get<int>();
  return sum;
}

// Moves count on across rounds; a move that ends a round shows the new round's full board, its
// number, its share-out and its first mover.
TEST(NuviPlayCommand, TwoPeoplePlayOverRoundsLineByLine) {
  tests::TempDir dir;
  const Outcome run = RunTabuleiro("play --headless --data-dir " + dir.Path().string() +
                                   " --variant nuvi --players 2 --taps " + EveryPit(40));
  ASSERT_EQ(run.status, 0) << run.output;
  int moves = 0, round = 1, roundChanges = 0;
  for (const Json& line : tests::JsonLines(run.output)) {
    if (!line.contains("move")) continue;
    EXPECT_EQ(line["move"].get<int>(), ++moves);
    const Json& board = line["board"];
    ASSERT_EQ(board.size(), 12u);
    EXPECT_EQ(Sum(board) + Sum(line["captured"]), 48) << line.dump();
    if (line["round"].get<int>() != round) {
      EXPECT_EQ(line["round"].get<int>(), round + 1);
      round = line["round"].get<int>();
      ++roundChanges;
      EXPECT_EQ(board, Json(std::vector<int>(12, 4)));
      EXPECT_EQ(line["captured"], Json({0, 0}));
      const int conquista = line["conquista"].get<int>();
      if (conquista != 6) {
        EXPECT_EQ(line["vez"].get<int>(), conquista > 6 ? 0 : 1);
      }
    }
  }
  EXPECT_GE(roundChanges, 2);
  // The first line of the match, its keys in the order of the contract.
  EXPECT_EQ(
      run.output.substr(0, run.output.find('\n')),
      R"({"move":1,"vez":1,"board":[2,7,1,6,1,6,6,6,0,1,6,6],"captured":[0,0],"round":1,"conquista":6})");
}

// Against the computer at level 2, to the result screen: the last move shows the swept board, the
// result the totals of 36 and 12.
TEST(NuviPlayCommand, AWholeMatchAgainstTheComputerEndsWithTheResult) {
  tests::TempDir dir;
  const Outcome run = RunTabuleiro("play --headless --data-dir " + dir.Path().string() +
                                   " --variant nuvi --players 1 --level 2 --taps " + EveryPit(400));
  ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
  const std::vector<Json> lines = tests::JsonLines(run.output);
  ASSERT_GE(lines.size(), 2u);
  const Json& result = lines.back();
  ASSERT_TRUE(result.contains("result") && result["result"].is_object()) << result.dump();
  // Taps left over when the match ended come before the result, skipped.
  std::size_t lastMove = lines.size() - 2;
  while (lastMove > 0 && !lines[lastMove].contains("move")) {
    EXPECT_EQ(lines[lastMove]["reason"], "the match is over");
    --lastMove;
  }
  const Json& last = lines[lastMove];
  EXPECT_EQ(last["board"], Json(std::vector<int>(12, 0)));
  const int conquista = last["conquista"].get<int>();
  EXPECT_TRUE(conquista == 0 || conquista == 12);
  EXPECT_GE(last["round"].get<int>(), 2);
  EXPECT_EQ(result["result"]["totals"], conquista == 12 ? Json({36, 12}) : Json({12, 36}));
  EXPECT_EQ(result["result"]["panel"], conquista == 12 ? "win" : "lose");
}

TEST(NuviPlayCommand, BadSearchArgumentsGetAMessageAndStatusTwo) {
  for (const char* arguments :
       {"search nuvi --board 4,4,4 --conquista 6 --boardseeds 12 --level 2",
        "search nuvi --board 4,4,4,4,4,4,4,4,4,4,4,4 --conquista 6 --boardseeds 40 --level 2",
        "search nuvi --board 4,4,4,4,4,4,4,4,4,4,4,4 --conquista 13 --boardseeds 48 --level 2"}) {
    SCOPED_TRACE(arguments);
    const Outcome run = RunTabuleiro(arguments, true);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("tabuleiro: ", 0), 0u) << run.output;
  }
}

}  // namespace
}  // namespace tabuleiro
