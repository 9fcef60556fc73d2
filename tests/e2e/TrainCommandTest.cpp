// The self-play command: `tabuleiro train`.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/TrainCommand.h"
#include "opponents/SecaLearnedTable.h"
#include "platform/files/DataFolder.h"
#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

struct Summary {
  int played = -1;
  int finished = -1;
  int abandoned = -1;
  std::size_t entries = 0;
  std::string table;
};

// Runs the command in this process; fails the test unless it succeeds and prints its summary.
Summary Train(std::vector<std::string> arguments) {
  std::ostringstream out;
  EXPECT_EQ(app::RunTrainCommand(std::move(arguments), out), 0);
  static const std::regex format(
      "games played: (\\d+) \\(finished (\\d+), abandoned (\\d+)\\)\n"
      "learned table: (\\d+) positions in (.+)\n");
  std::smatch m;
  const std::string text = out.str();
  Summary summary;
  if (!std::regex_match(text, m, format)) {
    ADD_FAILURE() << "unexpected summary: " << text;
    return summary;
  }
  summary = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoul(m[4]), m[5]};
  return summary;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TrainCommand, PlaysTheGamesAndLeavesATableThatLoads) {
  tests::TempDir dir;
  const Summary run =
      Train({"--games", "2", "--level", "1", "--data-dir", dir.Path().string(), "--seed", "1"});
  EXPECT_EQ(run.played, 2);
  EXPECT_EQ(run.finished + run.abandoned, 2);
  EXPECT_EQ(run.table, (dir / "transpositiontable.json").string());

  SecaLearnedTable table;
  std::vector<std::string> problems;
  table.Load(files::DataFolder(dir.Path()), [&](const std::string& line) { problems.push_back(line); });
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(table.Size(), run.entries);
  EXPECT_TRUE(ReadFile(dir / "tabuleiro.log").find("transposition table: ") != std::string::npos);
}

TEST(TrainCommand, TheSameSeedTrainsTheSameTable) {
  tests::TempDir first, second;
  const Summary one =
      Train({"--games", "2", "--level", "1", "--data-dir", first.Path().string(), "--seed", "7"});
  const Summary two =
      Train({"--games", "2", "--level", "1", "--data-dir", second.Path().string(), "--seed", "7"});
  EXPECT_GT(one.entries, 0u) << "level 1 corrects the values it meets";
  EXPECT_EQ(one.entries, two.entries);
  EXPECT_EQ(ReadFile(first / "transpositiontable.json"), ReadFile(second / "transpositiontable.json"));
}

TEST(TrainCommand, AChosenTableFileIsReadAndWrittenInsteadOfTheDataFolders) {
  tests::TempDir dir;
  const std::filesystem::path file = dir / "tables" / "mine.json";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << R"({"kept":7})";
  const std::filesystem::path data = dir / "data";

  const Summary run =
      Train({"--games", "1", "--level", "1", "--data-dir", data.string(), "--table", file.string()});
  EXPECT_EQ(run.played, 1);
  EXPECT_EQ(run.table, file.string());
  EXPECT_FALSE(std::filesystem::exists(data / "transpositiontable.json"));
  SecaLearnedTable table;
  std::string error;
  ASSERT_TRUE(table.ParseJson(ReadFile(file), &error)) << error;
  EXPECT_EQ(table.Find("kept"), 7);
  EXPECT_EQ(table.Size(), run.entries);
}

TEST(TrainCommand, AChosenTableThatIsNotATableIsRefusedAndLeftAlone) {
  tests::TempDir dir;
  const std::filesystem::path file = dir / "broken.json";
  std::ofstream(file) << "[1,2";
  std::ostringstream out;
  EXPECT_THROW(app::RunTrainCommand(
                   {"--games", "1", "--data-dir", (dir / "data").string(), "--table", file.string()}, out),
               app::UsageError);
  EXPECT_EQ(ReadFile(file), "[1,2");
}

using tests::Outcome;
using tests::RunTabuleiro;

TEST(TrainCommand, BadArgumentsGetAMessageAndStatusTwo) {
  tests::TempDir dir;
  const std::string data = " --data-dir " + dir.Path().string();
  const std::vector<std::string> cases = {"train",
                                          "train --games 0",
                                          "train --games x",
                                          "train --games",
                                          "train --games 1 --level 3",
                                          "train --games 1 --variant seca",
                                          "train --games 1 --bogus",
                                          "train --games 1 --table",
                                          "train --games 1 --table " + dir.Path().string()};
  for (const std::string& arguments : cases) {
    SCOPED_TRACE(arguments);
    const Outcome run = RunTabuleiro(arguments + data, true);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("tabuleiro: ", 0), 0u) << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "transpositiontable.json"));
}

TEST(TrainCommand, HelpDescribesTheCommand) {
  const Outcome run = RunTabuleiro("train --help", true);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.rfind("Usage: tabuleiro train --games G", 0), 0u) << run.output;
}

}  // namespace
}  // namespace tabuleiro
