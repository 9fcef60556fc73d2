// The scripted run of the command line: `tabuleiro play`.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

using tests::Outcome;
using tests::RunTabuleiro;

// Taps of every pit of the near row in turn, `count` of them.
std::string NearRowTaps(int count) {
  // The multiplier 5 shares no factor with 6, so n * 5 % 6 runs 0, 5, 4, 3, 2, 1 and then repeats:
  // six taps in a row name six different pits. The comma goes before each tap but the first, as an
  // empty item in the list is a usage error.
  std::string taps;
  for (int n = 0; n < count; ++n) taps += (n ? "," : "") + std::string("0-") + std::to_string(n * 5 % 6);
  return taps;
}

TEST(PlayCommand, PrintsEachMoveAndNoResultWhenTheTapsRunOut) {
  tests::TempDir dir;
  const Outcome run = RunTabuleiro("play --headless --data-dir " + dir.Path().string() +
                                   " --variant seca --players 2 --taps 0-3,1-2");
  EXPECT_EQ(run.status, 0);
  // The board lists row 0 as its first six numbers and row 1 as the last six, and "vez" is the row
  // to move next. 0-3 drops its four seeds in places 4 to 7. 1-2 is place 8, whose four go to 9,
  // 10, 11 and round to 0, which then holds 5.
  EXPECT_EQ(run.output,
            "{\"move\":1,\"vez\":1,\"board\":[4,4,4,0,5,5,5,5,4,4,4,4],\"captured\":[0,0]}\n"
            "{\"move\":2,\"vez\":0,\"board\":[5,4,4,0,5,5,5,5,0,5,5,5],\"captured\":[0,0]}\n"
            "{\"result\":null}\n");
}

TEST(PlayCommand, ReportsAndSkipsATapTheRulesIgnore) {
  tests::TempDir dir;
  // Row 1 may not move first, and an empty pit may never be played.
  const Outcome run =
      RunTabuleiro("play --data-dir " + dir.Path().string() + " --players 2 --taps 1-0,0-3,1-0,0-3,1-1");
  EXPECT_EQ(run.status, 0);
  // A skipped tap takes no move number and leaves the turn as it was, so the first line printed as
  // a move is still 1. The last tap, 1-1, names a pit with 6 seeds and is ignored because row 0 is
  // to move.
  EXPECT_EQ(run.output,
            "{\"skipped\":\"1-0\",\"reason\":\"the rules ignored it\"}\n"
            "{\"move\":1,\"vez\":1,\"board\":[4,4,4,0,5,5,5,5,4,4,4,4],\"captured\":[0,0]}\n"
            "{\"move\":2,\"vez\":0,\"board\":[4,4,4,0,5,5,0,6,5,5,5,5],\"captured\":[0,0]}\n"
            "{\"skipped\":\"0-3\",\"reason\":\"the rules ignored it\"}\n"
            "{\"skipped\":\"1-1\",\"reason\":\"the rules ignored it\"}\n"
            "{\"result\":null}\n");
}

TEST(PlayCommand, PlaysPiaHotSeatWithTheSameLines) {
  tests::TempDir dir;
  // 0-3 relays three times and takes 7; 1-2 relays into row 0 and takes 11; 1-0 takes 13.
  const Outcome run = RunTabuleiro("play --headless --data-dir " + dir.Path().string() +
                                   " --variant pia --players 2 --taps 0-3,1-2,0-0,1-0");
  EXPECT_EQ(run.status, 0);
  // Each line's board and captures add up to 48. In move 3 the four seeds of 0-0 end in the empty
  // pit 0-4, but the pit facing it, place 7, is empty too: nothing is taken and the seed stays
  // there.
  EXPECT_EQ(run.output,
            "{\"move\":1,\"vez\":1,\"board\":[1,6,6,2,7,0,0,1,6,6,6,0],\"captured\":[7,0]}\n"
            "{\"move\":2,\"vez\":0,\"board\":[4,9,2,5,0,1,3,0,2,1,0,3],\"captured\":[7,11]}\n"
            "{\"move\":3,\"vez\":1,\"board\":[0,10,3,6,1,1,3,0,2,1,0,3],\"captured\":[7,11]}\n"
            "{\"move\":4,\"vez\":0,\"board\":[0,0,0,1,3,3,2,0,5,2,0,1],\"captured\":[7,24]}\n"
            "{\"result\":null}\n");
}

TEST(PlayCommand, PlaysAWholePiaMatchAgainstTheComputerAtLevelTwo) {
  tests::TempDir dir;
  std::string taps;
  for (int i = 0; i < 300; ++i) taps += (i ? ",0-" : "0-") + std::to_string(i % 6);
  const Outcome run = RunTabuleiro("play --headless --data-dir " + dir.Path().string() +
                                   " --variant pia --players 1 --level 2 --seed 5 --taps " + taps);
  EXPECT_EQ(run.status, 0);
  // The search is from the end and the comparison runs to the end of the output, so the result
  // must also be the last line printed.
  const std::size_t result = run.output.rfind("{\"result\":");
  ASSERT_NE(result, std::string::npos) << run.output;
  EXPECT_EQ(run.output.substr(result), "{\"result\":{\"totals\":[7,41],\"panel\":\"lose\"}}\n");
  // A position from mid-match pins the computer's play as well as the score. Row 0 is empty here
  // and the 13 seeds left lie in row 1, which ends with 28 + 13 = 41.
  EXPECT_NE(
      run.output.find("{\"move\":15,\"vez\":1,\"board\":[0,0,0,0,0,0,0,2,1,5,0,5],\"captured\":[7,28]}\n"),
      std::string::npos)
      << run.output;
}

TEST(PlayCommand, BadArgumentsGetAMessageAndStatusTwo) {
  tests::TempDir dir;
  // The folder option goes after the arguments under test, so the bare "--taps" case is followed
  // by another option instead of a value.
  const std::string data = " --data-dir " + dir.Path().string();
  for (const char* arguments :
       {"play", "play --taps 2-1", "play --taps 0-6", "play --taps 0-1,,0-2", "play --taps 0-1 --players 3",
        "play --taps 0-1 --variant xadrez", "play --taps 0-1 --bogus", "play --taps", "play --taps ''",
        "play --taps=", "play --taps 0-1 --verbose=garbage", "play --taps 0-1 --headless=yes"}) {
    SCOPED_TRACE(arguments);
    const Outcome run = RunTabuleiro(arguments + data, true);
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 can match only at the start, so this asks that the output begin with
    // the program's name.
    EXPECT_EQ(run.output.rfind("tabuleiro: ", 0), 0u) << run.output;
  }
}

TEST(PlayCommand, TapsLeftWhenTheMatchEndsAreReportedBeforeTheResult) {
  tests::TempDir dir;
  std::vector<std::string> taps;
  for (int n = 0; n < 120; ++n) taps.push_back("0-" + std::to_string(n % 6));
  std::string list;
  for (const std::string& tap : taps) list += (list.empty() ? "" : ",") + tap;
  const Outcome run =
      RunTabuleiro("play --level 2 --seed 1 --taps " + list + " --data-dir " + dir.Path().string());
  EXPECT_EQ(run.status, 0);
  const std::vector<nlohmann::json> lines = tests::JsonLines(run.output);
  ASSERT_FALSE(lines.empty());
  ASSERT_TRUE(lines.back()["result"].is_object()) << "the match did not end: " << run.output;
  // Before the result, the taps that came too late, in their order.
  const std::string tooLate = "the match is over";
  // Counts back from the line before the result while the reason matches. The bound left + 1 <
  // size keeps the unsigned index from passing below 0 when each earlier line matches.
  std::size_t left = 0;
  while (left + 1 < lines.size() && lines[lines.size() - 2 - left].value("reason", "") == tooLate) ++left;
  // With nothing left over, the loop below would check nothing and pass.
  ASSERT_GT(left, 0u) << run.output;
  for (std::size_t i = 0; i < left; ++i)
    EXPECT_EQ(lines[lines.size() - 1 - left + i]["skipped"], taps[taps.size() - left + i]);
}

// A data folder that cannot be one is named, with what is wrong with it.
TEST(PlayCommand, AnUnusableDataFolderIsNamedWithWhatIsWrong) {
  tests::TempDir dir;
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // program runs.
  std::ofstream(dir / "file") << "x";
  // The second path lies beneath the file, and the message must still blame the file itself, not
  // the path that was asked for.
  for (const std::filesystem::path& data : {dir / "file", dir / "file" / "sub"}) {
    // The message comes before the run prints anything.
    const Outcome run = RunTabuleiro("play --taps 0-3 --data-dir " + data.string(), true);
    // Keeps the first line with its newline. Without any newline, npos + 1 wraps to 0, the piece
    // is empty and the comparison fails.
    EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1),
              "tabuleiro: cannot use the data folder " + data.string() + ": " + (dir / "file").string() +
                  " is a file, not a folder\n");
  }
}

// Against the computer a tap waits while the computer thinks and moves, rather than being spent.
TEST(PlayCommand, EachTapAgainstTheComputerWaitsForItsMoveAndIsPlayed) {
  tests::TempDir dir;
  const Outcome run = RunTabuleiro("play --taps 0-3,0-2,0-1,0-4 --data-dir " + dir.Path().string());
  EXPECT_EQ(run.status, 0);
  const std::vector<nlohmann::json> lines = tests::JsonLines(run.output);
  // Four taps, four replies and the closing result make nine lines; a tap spent while the computer
  // was to move would change that count.
  ASSERT_EQ(lines.size(), 9u) << run.output;
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(lines[i]["move"], i + 1) << run.output;
    EXPECT_EQ(lines[i]["vez"], (i + 1) % 2) << "the player and the computer take turns: " << run.output;
  }
  EXPECT_EQ(lines[8], nlohmann::json::parse(R"({"result":null})"));
}

// One seed and one state of the data folder give one match, whatever the back end does: here
// none is listening, or one answers every request with "not found".
TEST(PlayCommand, RunsWithOneSeedFromOneDataFolderStateAreAlikeAtLevelTwo) {
  const std::string taps = NearRowTaps(40);
  tests::TempDir state;
  {
    // A folder with a learned table and preferences from an earlier match.
    tests::ScopedEnvironment noBackEnd("TABULEIRO_BACKEND_URL", "http://127.0.0.1:1/");
    ASSERT_EQ(RunTabuleiro("play --level 2 --seed 5 --taps " + taps + " --data-dir " + state.Path().string())
                  .status,
              0);
  }
  // Without this table the runs below would not show that a learned state gives equal matches.
  ASSERT_TRUE(std::filesystem::exists(state / "transpositiontable.json"));
  tests::LoopbackHttpServer server;
  std::vector<std::string> outputs;
  for (int run = 0; run < 5; ++run) {
    tests::TempDir dir;
    // Each run gets its own copy, since a run writes to its data folder and would otherwise change
    // what the next one starts from.
    std::filesystem::copy(state.Path(), dir.Path(), std::filesystem::copy_options::recursive);
    // Runs 1 and 3 talk to the answering server; runs 0, 2 and 4 find nobody listening.
    const std::string backEnd = run % 2 ? server.Url("/") : "http://127.0.0.1:1/";
    tests::ScopedEnvironment environment("TABULEIRO_BACKEND_URL", backEnd.c_str());
    const Outcome outcome =
        RunTabuleiro("play --level 2 --seed 9 --taps " + taps + " --data-dir " + dir.Path().string());
    EXPECT_EQ(outcome.status, 0);
    outputs.push_back(outcome.output);
  }
  int moves = 0;
  for (const nlohmann::json& line : tests::JsonLines(outputs[0])) moves += line.contains("move");
  // Five equal outputs would prove little if the matches were short or had only skipped taps.
  EXPECT_GT(moves, 30) << outputs[0];
  // Shows that the odd runs did reach the server, so the equality below compares two different
  // back-end behaviours.
  EXPECT_GT(server.RequestCount(), 0u) << "the back end took part";
  for (int run = 1; run < 5; ++run) EXPECT_EQ(outputs[run], outputs[0]) << "run " << run;
}

}  // namespace
}  // namespace tabuleiro
