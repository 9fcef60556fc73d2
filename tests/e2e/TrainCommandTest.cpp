// The self-play command: `tabuleiro train`.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/TrainCommand.h"
#include "opponents/SecaLearnedTable.h"
#include "platform/files/DataFolder.h"
#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

// The counts start at -1, which no printed summary can give, so a summary that could not be read
// fails the comparisons that follow.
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
  // The whole text has to match, not a part of it: an extra line, or the ", interrupted" of a
  // stopped run, is a failure here.
  if (!std::regex_match(text, m, format)) {
    ADD_FAILURE() << "unexpected summary: " << text;
    return summary;
  }
  summary = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoul(m[4]), m[5]};
  return summary;
}

// A file that is missing or cannot be opened reads as an empty string, which lets `WaitForText`
// poll a log before the run has created it.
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
  // The streamed part is evaluated only when the check fails, so `front()` is never called on an
  // empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(table.Size(), run.entries);
  EXPECT_TRUE(ReadFile(dir / "tabuleiro.log").find("transposition table: ") != std::string::npos);
}

// Two separate folders keep the second run from starting with the table of the first. The check
// that entries exist matters as well: two missing files would both read as empty and compare
// equal.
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
  // The key "kept" serves as a marker. Finding it with its value 7 after the run shows that the
  // file was loaded before training and that the save wrote the old entries back along with the
  // new ones.
  std::ofstream(file) << R"({"kept":7})";
  const std::filesystem::path data = dir / "data";

  const Summary run =
      Train({"--games", "1", "--level", "1", "--data-dir", data.string(), "--table", file.string()});
  EXPECT_EQ(run.played, 1);
  EXPECT_EQ(run.table, file.string());
  // The data folder is still given, so this shows that `--table` replaces its table rather than
  // adding a second copy.
  EXPECT_FALSE(std::filesystem::exists(data / "transpositiontable.json"));
  SecaLearnedTable table;
  std::string error;
  ASSERT_TRUE(table.ParseJson(ReadFile(file), &error)) << error;
  EXPECT_EQ(table.Find("kept"), 7);
  EXPECT_EQ(table.Size(), run.entries);
}

// Runs in this process so that the exception type itself can be checked; through the binary, a
// usage error shows as a status and a message. The broken text must survive byte for byte, since a
// save over it would destroy whatever the user had there.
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
  // The data folder option is appended to each case, so "train --games" is followed by
  // "--data-dir" and not by the end of the line: an option name must not be taken as the missing
  // value. The last case names an existing folder where a table file is expected.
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
    // `rfind` from position 0 can match only at the start, so this asks whether the output begins
    // with the prefix.
    EXPECT_EQ(run.output.rfind("tabuleiro: ", 0), 0u) << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "transpositiontable.json"));
}

TEST(TrainCommand, AFolderThatCannotBeUsedIsRefusedBeforeAnyMatch) {
  tests::TempDir dir;
  std::ofstream(dir / "file") << "kept";
  // Matches that would run for hours at this level: only a refusal at once ends the run.
  const std::string endless = "train --games 100000000 --level 2";
  struct Case {
    std::string arguments;
    // Compared as the beginning of the output, so a case may stop early: the one for a folder
    // below a file ends after the colon and leaves the reason open.
    std::string message;
  };
  const std::vector<Case> cases = {
      {" --data-dir " + (dir / "file").string(),
       "--data-dir: cannot use the folder '" + (dir / "file").string() + "': it is not a folder"},
      {" --data-dir " + (dir / "file" / "below").string(),
       "--data-dir: cannot use the folder '" + (dir / "file" / "below").string() + "': "},
      {" --data-dir " + (dir / "data").string() + " --table " + (dir / "file" / "t.json").string(),
       "--table: cannot use the folder '" + (dir / "file").string() + "': it is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = RunTabuleiro(endless + c.arguments, true);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("tabuleiro: " + c.message, 0), 0u) << run.output;
  }
  // The plain file standing where a folder was wanted must not be replaced or emptied by the
  // attempt to use it.
  EXPECT_EQ(ReadFile(dir / "file"), "kept");
}

// Polls a file until `ready` holds for its text; false after a minute.
bool WaitForText(const std::filesystem::path& file, const std::function<bool(const std::string&)>& ready) {
  // The steady clock does not jump when the system time is changed, so the limit stays a real
  // minute.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < limit) {
    if (ready(ReadFile(file))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after each match, so overlapping matches count too: "aa"
  // occurs twice in "aaa". The texts counted in these tests cannot overlap themselves.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The entries of the data folder's table, which must load without a complaint.
std::size_t LoadedEntries(const std::filesystem::path& dir) {
  SecaLearnedTable table;
  table.Load(files::DataFolder(dir), [](const std::string& line) { ADD_FAILURE() << line; });
  return table.Size();
}

// Level 1 plays a match in a fraction of a second; both ways a training match ends log "jogadas".
std::vector<std::string> EndlessTraining(const tests::TempDir& dir, const std::string& saveEvery) {
  return {"train",  "--games", "100000000",  "--level",          "1", "--save-every", saveEvery,
          "--seed", "1",       "--data-dir", dir.Path().string()};
}

TEST(TrainCommand, AStopSignalSavesWhatWasLearnedAndEndsCleanly) {
  // Each signal gets its own folder and process; a table left by the round before would hide a
  // save that did not happen.
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    tests::TempDir dir;
    // No save falls due before the signal: what is on disk afterwards is the signal's save.
    tests::BackgroundRun training(EndlessTraining(dir, "100000000"), dir / "output");
    ASSERT_TRUE(training.started());
    // Three matches have ended before the signal, so there is something learned to save and the
    // run is well past its start.
    ASSERT_TRUE(WaitForText(dir / "tabuleiro.log",
                            [](const std::string& log) { return Count(log, " jogadas") >= 3; }));
    EXPECT_FALSE(std::filesystem::exists(dir / "transpositiontable.json"));
    training.Signal(signal);
    const Outcome run = training.Wait();
    EXPECT_EQ(run.status, 0) << run.output;
    std::smatch m;
    // The status alone would not tell a stopped run from a finished one. The captured number is
    // what the run says it saved, and it is compared below with what loads from the disk.
    ASSERT_TRUE(
        std::regex_search(run.output, m, std::regex(", interrupted\nlearned table: (\\d+) positions in ")))
        << run.output;
    const std::size_t entries = LoadedEntries(dir.Path());
    EXPECT_GT(entries, 0u);
    EXPECT_EQ(entries, std::stoul(m[1]));
  }
}

TEST(TrainCommand, AKilledRunLeavesTheTableOfItsLastSave) {
  tests::TempDir dir;
  // Saving after every match makes it likely that the kill lands close to a save, or within one;
  // the table on disk has to load whole in either case.
  tests::BackgroundRun training(EndlessTraining(dir, "1"), dir / "output");
  ASSERT_TRUE(training.started());
  const std::string saved = "positions saved after ";
  ASSERT_TRUE(
      WaitForText(dir / "tabuleiro.log", [&](const std::string& log) { return Count(log, saved) >= 3; }));
  training.Signal(SIGKILL);
  // SIGKILL cannot be caught, so there is no last save and no exit status, which `Wait` reports as
  // -1.
  EXPECT_EQ(training.Wait().status, -1);

  const std::string log = ReadFile(dir / "tabuleiro.log");
  const std::regex line("training: (\\d+) " + saved);
  // The loop runs through all matches and keeps the number of the last one. If the log ends with
  // 40 positions saved and a further save of 43 reached the disk before its line was written, 43
  // >= 40 still passes.
  std::string last;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    last = (*it)[1];
  ASSERT_FALSE(last.empty());
  // A save may have landed between the last line and the kill, never less than the last line says.
  const std::size_t entries = LoadedEntries(dir.Path());
  EXPECT_GT(entries, 0u);
  EXPECT_GE(entries, std::stoul(last));
}

TEST(TrainCommand, AFailedSaveIsReportedAndTheRunGoesOnKeepingThePreviousFile) {
  tests::TempDir dir;
  // A table larger than the files this run may write: every save of it fails as on a full disk.
  std::string big = "{";
  // The 20000 entries come to about 209 kB. The limit of 64 blocks is 32 or 64 KiB depending on
  // the shell's block size, so the table is well above it either way, while small files such as
  // the log can still be written.
  for (int i = 0; i < 20000; ++i) big += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  big += "}";
  const std::filesystem::path file = dir / "table.json";
  std::ofstream(file) << big;
  // Going over the limit raises SIGXFSZ, which would end the process. Ignoring it, which `exec`
  // passes on to the game, turns the write into an ordinary error that the command can report.
  const Outcome run = RunTabuleiro("train --games 3 --level 1 --save-every 1 --seed 1 --data-dir " +
                                       (dir / "data").string() + " --table " + file.string(),
                                   true, "trap '' XFSZ; ulimit -f 64");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("games played: 3 "), std::string::npos) << run.output;
  // Three matches with a save after each give three failures. Two of them say that training goes
  // on; the third has no match after it. The failure also shows in the status, 1, although all the
  // games were played.
  EXPECT_EQ(Count(run.output, "tabuleiro: the learned table could not be saved to " + file.string()), 3u)
      << run.output;
  EXPECT_EQ(Count(run.output, "; training goes on"), 2u) << run.output;
  // The old table must be complete: a save that wrote straight into the file would have left it
  // cut short.
  EXPECT_EQ(ReadFile(file), big);
}

TEST(TrainCommand, ATrainingRunAndAGameOnOneFolderKeepWhatBothLearned) {
  tests::TempDir dir;
  const std::string data = " --data-dir " + dir.Path().string();
  // The future waits for its thread when destroyed, and it is destroyed before `data` and `dir`.
  // So an assertion that leaves the test early still lets the training end before its folder is
  // removed.
  auto training =
      std::async(std::launch::async, [&] { return RunTabuleiro("train --games 4 --seed 5" + data); });
  // The game opens while the training runs: a whole match against the computer at level 2, which
  // saves what the computer learned at its end.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The log file is the sign that the training has begun to use the folder. After 20 seconds the
  // test goes on regardless, and the later checks decide.
  while (!std::filesystem::exists(dir / "tabuleiro.log") && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Taps go round the six pits of row 0, 1500 times: "0-0,0-1,...,0-5,0-0,...", 9000 in all. The
  // list does not depend on how the match develops, so it has to be far longer than the match
  // needs; the result line checked below proves that it was enough.
  std::string taps;
  for (int round = 0; round < 1500; ++round) {
    for (int pit = 0; pit < 6; ++pit) taps += (taps.empty() ? "0-" : ",0-") + std::to_string(pit);
  }
  const Outcome game = RunTabuleiro("play --level 2 --taps " + taps + data);
  ASSERT_EQ(game.status, 0);
  ASSERT_NE(game.output.find("{\"result\":{"), std::string::npos) << "the match did not end";
  const auto fail = [](const std::string& line) { ADD_FAILURE() << line; };
  // Read while the training may still be running, so it may already hold some of the training's
  // entries. That does no harm, as each key seen here has to be in the final table in any case.
  SecaLearnedTable afterGame;
  afterGame.Load(files::DataFolder(dir.Path()), fail);
  ASSERT_GT(afterGame.Size(), 0u);

  const Outcome trained = training.get();
  ASSERT_EQ(trained.status, 0) << trained.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(trained.output, m, std::regex("learned table: (\\d+) positions")))
      << trained.output;
  SecaLearnedTable afterBoth;
  afterBoth.Load(files::DataFolder(dir.Path()), fail);
  // Whichever saved last, the table holds what the game saved and all that the training learned.
  for (const auto& [key, value] : afterGame.Entries()) EXPECT_TRUE(afterBoth.Find(key).has_value()) << key;
  // Keys are compared, not values, because both runs may have corrected the same position. The
  // final size may exceed the number the training printed, as the game can add positions of its
  // own.
  EXPECT_GE(afterBoth.Size(), std::stoul(m[1]));
}

TEST(TrainCommand, HelpDescribesTheCommand) {
  const Outcome run = RunTabuleiro("train --help", true);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.rfind("Usage: tabuleiro train --games G", 0), 0u) << run.output;
}

}  // namespace
}  // namespace tabuleiro
