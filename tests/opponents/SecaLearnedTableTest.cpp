/*
 * Checks the table of learned position values in two parts. The first feeds it made-up turns and
 * compares what it stores, what it hands to the recorder and what it logs. The second works on
 * real files in a temporary folder: loading, saving, setting bad files aside, merging with another
 * copy's saves and surviving a kill. Child processes stand in for other running copies and for a
 * user without read rights.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "opponents/SecaLearnedTable.h"
#include "platform/files/DataFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

using Pairs = std::vector<std::pair<std::string, int>>;

// Keys with the given number of seeds in row 1 (all in pit 0) and a marker in row 0 to tell them apart.
std::string Key(int marker, int rowOneSeeds = 2) {
  // The marker is row 0's pit 0 and the seeds are row 1's pit 0: Key(3) gives
  // "3_0_0_0_0_0_2_0_0_0_0_0_". Keys differ if either number differs, so a lookup must use both.
  return std::to_string(marker) + "_0_0_0_0_0_" + std::to_string(rowOneSeeds) + "_0_0_0_0_0_";
}

// Gives each test one empty table plus two lists that fill through the callbacks: the values
// handed over, in order, and the log lines. The callbacks hold a pointer to the fixture, so they
// must not outlive it.
class SecaLearningTest : public testing::Test {
 protected:
  SecaLearnedTable::Record Recorder() {
    return [this](const std::string& key, int value) { recorded.emplace_back(key, value); };
  }
  SecaLearnedTable::Log Logger() {
    return [this](const std::string& line) { log.push_back(line); };
  }
  // One computer turn: its position, both sides' captured seeds, and the search's value.
  void Turn(const std::string& key, int capturedPlayer, int capturedAI, int value) {
    table.OneStepBackTracking(key, capturedPlayer, capturedAI, value, Recorder(), Logger());
  }

  SecaLearnedTable table;
  Pairs recorded;
  std::vector<std::string> log;
};

// A later value replaces the earlier one, so four calls leave three entries while the recorder
// still sees all four. The key need not describe a board.
TEST_F(SecaLearningTest, AddCaseStoresEveryValueZeroIncludedAndHandsItOver) {
  table.AddCase(Key(1), 0, Recorder());
  table.AddCase(Key(2), 5, Recorder());
  table.AddCase(Key(2), -3, Recorder());
  table.AddCase("not a board key", 4, Recorder());
  EXPECT_EQ(table.Find(Key(1)), 0);
  EXPECT_EQ(table.Find(Key(2)), -3);
  EXPECT_EQ(table.Find("not a board key"), 4);
  EXPECT_EQ(table.Size(), 3u);
  EXPECT_EQ(recorded, (Pairs{{Key(1), 0}, {Key(2), 5}, {Key(2), -3}, {"not a board key", 4}}));
}

// The table takes a zero only for a key it already holds, yet the recorder gets all four calls,
// including the zero that was not stored and the repeated 6.
TEST_F(SecaLearningTest, SetHeuristicAddsNoZeroButAlwaysHandsOver) {
  table.SetHeuristic(Key(1), 0, Recorder());
  EXPECT_FALSE(table.Find(Key(1)).has_value());
  table.SetHeuristic(Key(1), 6, Recorder());
  table.SetHeuristic(Key(1), 6, Recorder());
  EXPECT_EQ(table.Find(Key(1)), 6);
  table.SetHeuristic(Key(1), 0, Recorder());  // an existing entry does take 0
  EXPECT_EQ(table.Find(Key(1)), 0);
  EXPECT_EQ(recorded, (Pairs{{Key(1), 0}, {Key(1), 6}, {Key(1), 6}, {Key(1), 0}}));
}

TEST_F(SecaLearningTest, CorrectionStartsAtTheThirdTurn) {
  // The second turn is never compared with the first, however overrated the first was.
  Turn(Key(1), 0, 0, 30);
  // By the third turn's formula this would give (0 − 0) − (10 − 0) − 30 = −40, far below 30, so
  // only the rule about the second turn keeps the table empty.
  Turn(Key(2), 10, 0, -30);
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(table.Size(), 0u);
  // Third turn: delta = (0 − 0) − (12 − 10) = −2; observed = −2 + 1 = −1 < 4.
  table.ResetGameHeuristica();
  // The reset starts the turn count again, so Key(3) below is a third turn and Key(2) is the
  // position it corrects.
  Turn(Key(1), 0, 0, 9);
  Turn(Key(2), 10, 0, 4);
  Turn(Key(3), 12, 0, 1);
  EXPECT_EQ(table.Find(Key(2)), -1);
  EXPECT_FALSE(table.Find(Key(1)).has_value());  // two seeds in row 1: no propagation
  EXPECT_EQ(recorded, (Pairs{{Key(2), -1}}));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "Diff heurist current:  1 Previous: 4 last iter: -2");
  EXPECT_EQ(table.heuristica(), (std::vector<int>{9, 4, 1}));  // the lists keep what the search said
  EXPECT_EQ(table.heuristicaIndex(), 3);
}

// The three cases observe 0 + 4 = 4, 3 + 1 = 4 and 10 − 5 = 5. Equality with the previous value
// counts as holding, and captured seeds can make up for a lower search value.
TEST_F(SecaLearningTest, NoCorrectionWhenThePreviousValueHeld) {
  struct Case {
    int capturedAI;
    int value;
  };
  // Previous value 4; observed = gain + value ≥ 4 leaves the table alone.
  for (const Case& c : {Case{0, 4}, Case{3, 1}, Case{10, -5}}) {
    table.ResetGameHeuristica();
    Turn(Key(1), 0, 0, 0);
    Turn(Key(2), 0, 0, 4);
    Turn(Key(3), 0, c.capturedAI, c.value);
    EXPECT_EQ(table.Size(), 0u) << c.capturedAI;
  }
}

// After a correction the same observed value is written to earlier turns, newest first, as long as
// each holds exactly one seed in row 1. With seeds {1, 3, 1} marker 3 is corrected, marker 2 stops
// the walk, and marker 1 stays untouched although it holds one seed.
TEST_F(SecaLearningTest, CorrectionWalksBackThroughTurnsWithOneSeedInRowOne) {
  struct Case {
    std::string why;
    std::vector<int> rowOneSeeds;  // of the turns before the one compared, oldest first
    std::vector<int> corrected;    // markers of the corrected positions, besides the compared one
  };
  const Case cases[] = {
      {"all single seeds: every earlier turn", {1, 1, 1}, {1, 2, 3}},
      {"stops at the first turn that does not hold exactly one", {1, 3, 1}, {3}},
      {"none when the turn just before holds none", {1, 1, 0}, {}},
      {"none when the turn just before holds several", {1, 1, 5}, {}},
  };
  for (const Case& c : cases) {
    // A new table for each case keeps the turn lists of one case out of the next.
    SecaLearnedTable fresh;
    Pairs handed;
    const auto record = [&](const std::string& key, int value) { handed.emplace_back(key, value); };
    int marker = 1;
    for (int seeds : c.rowOneSeeds)
      fresh.OneStepBackTracking(Key(marker++, seeds), 0, 0, 0, record, Logger());
    const std::string compared = Key(marker++, 2);
    // Up to here nothing is corrected: the earlier turns observe 0 against 0 and this one observes
    // 8 against 0. The next turn is therefore the only one that hands anything over.
    fresh.OneStepBackTracking(compared, 0, 0, 8, record, Logger());
    fresh.OneStepBackTracking(Key(marker, 2), 5, 0, 0, record, Logger());  // observed −5 < 8
    EXPECT_EQ(fresh.Find(compared), -5) << c.why;
    std::vector<int> corrected;
    for (int m = 1; m <= static_cast<int>(c.rowOneSeeds.size()); ++m) {
      // The seed count is part of the key, so it must be rebuilt with the count used when the turn
      // was played.
      if (fresh.Find(Key(m, c.rowOneSeeds[m - 1])) == -5) corrected.push_back(m);
    }
    EXPECT_EQ(corrected, c.corrected) << c.why;
    // One hand-over for the compared position and one for each earlier turn corrected.
    EXPECT_EQ(handed.size(), 1 + c.corrected.size()) << c.why;
  }
}

// Only the last six fields count: twelve fours give 24, not 48. In the third key they are x, 1, 2,
// an empty field, 0 and 3, which add up to 6. A last field without its separator still counts.
TEST(SecaLearnedTableTest, SeedsInRowOneOfAKey) {
  struct Case {
    std::string key;
    int seeds;
  };
  const Case cases[] = {
      {"4_4_4_4_4_4_4_4_4_4_4_4_", 24},
      {"9_9_9_9_9_9_0_1_0_0_0_0_", 1},
      {"0_0_0_0_0_0_x_1_2__0_3_", 6},  // fields that are not numbers count 0
      {"0_0_0_0_0_0_5", 5},
      {"garbage", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SecaLearnedTable::PecasLadoAI(c.key), c.seeds) << c.key;
}

// The text form must carry keys that are not boards as well, through parsing and writing alike.
TEST(SecaLearnedTableTest, JsonKeepsEveryEntry) {
  SecaLearnedTable table;
  ASSERT_TRUE(table.ParseJson(
      R"({"4_4_4_4_4_4_4_4_4_4_4_4_": 3, "0_0_0_0_0_1_0_0_0_0_0_1_": -7, "legacy key": 2})", nullptr));
  EXPECT_EQ(table.Size(), 3u);
  EXPECT_EQ(table.Find("0_0_0_0_0_1_0_0_0_0_0_1_"), -7);
  SecaLearnedTable copy;
  ASSERT_TRUE(copy.ParseJson(table.ToJson(), nullptr));
  EXPECT_EQ(copy.Entries(), table.Entries());
  EXPECT_EQ(copy.Entries().at("legacy key"), 2);
}

// Each text must be one object whose values are whole numbers that fit an int. A single bad value
// rejects the lot, so the good "a" beside the bad "b" is not kept either.
TEST(SecaLearnedTableTest, MalformedJsonLeavesTheTableEmpty) {
  const char* const texts[] = {
      "",
      "{",
      "[1, 2]",
      "3",
      R"({"a": 1.5})",
      R"({"a": "1"})",
      R"({"a": 1, "b": [2]})",
      R"({"a": 99999999999})",
  };
  for (const char* text : texts) {
    SecaLearnedTable table;
    // An entry from before shows that a failed parse also clears what the table already held.
    table.AddCase("kept before", 1, [](const std::string&, int) {});
    std::string error;
    EXPECT_FALSE(table.ParseJson(text, &error)) << text;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(table.Size(), 0u) << text;
  }
}

// Gives each test its own folder and a path to the table file in it, so that tests can put bad
// content there directly or look at what a save left. Log lines from Load and Save gather in one
// list.
class SecaTableFileTest : public testing::Test {
 protected:
  SecaLearnedTable::Log Logger() {
    return [this](const std::string& line) { log.push_back(line); };
  }
  std::filesystem::path TablePath() const { return dir / std::string(SecaLearnedTable::kFileName); }
  void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  tests::TempDir dir;
  // Must stay declared after dir, since members are initialised in declaration order and this one
  // reads dir.Path().
  files::DataFolder folder{dir.Path()};
  std::vector<std::string> log;
};

TEST_F(SecaTableFileTest, MissingFileIsAnEmptyTableWithoutAWord) {
  SecaLearnedTable table;
  // Load replaces the contents rather than adding to them, so this entry must be gone even though
  // there is no file to read.
  table.AddCase("stale", 1, [](const std::string&, int) {});
  table.Load(folder, Logger());
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_TRUE(log.empty());
}

// Uses a zero and a negative value, since a zero stored by AddCase is a real entry and must
// survive the trip through the file.
TEST_F(SecaTableFileTest, SavedTableLoadsBack) {
  SecaLearnedTable table;
  const auto ignore = [](const std::string&, int) {};
  table.AddCase("4_4_4_4_4_4_4_4_4_4_4_4_", 0, ignore);
  table.AddCase("1_0_0_0_0_0_0_0_0_0_0_2_", -3, ignore);
  ASSERT_TRUE(table.Save(folder, Logger()));
  SecaLearnedTable loaded;
  loaded.Load(folder, Logger());
  EXPECT_EQ(loaded.Entries(), table.Entries());
  EXPECT_TRUE(log.empty());
}

TEST_F(SecaTableFileTest, MalformedFileIsReportedKeptAsideAndTheTableStartsEmpty) {
  // The second round meets the first round's kept file, which forces the "-2" name. It also
  // overwrites the good table saved at the end of the first round.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    const std::string text = "{\"4_4_4_4_4_4_4_4_4_4_4_4_\": 3,";  // cut short
    WriteFile(TablePath(), text);
    SecaLearnedTable table;
    table.Load(folder, Logger());
    EXPECT_EQ(table.Size(), 0u);
    // One line for each attempt: Load reports the bad file once and the Save that follows reports
    // nothing.
    ASSERT_EQ(log.size(), static_cast<std::size_t>(attempt));
    EXPECT_NE(log.back().find("malformed"), std::string::npos) << log.back();
    EXPECT_FALSE(std::filesystem::exists(TablePath()));
    // Each bad file is kept under its own name; none overwrites an earlier one.
    const std::string aside =
        std::string(SecaLearnedTable::kFileName) + ".malformed" + (attempt == 1 ? "" : "-2");
    std::ifstream in(dir / aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    // The game goes on: learning and saving work as before.
    table.AddCase("4_4_4_4_4_4_4_4_4_4_4_4_", 2, [](const std::string&, int) {});
    EXPECT_TRUE(table.Save(folder, Logger()));
  }
}

// Each case puts something unreadable at the table's path, loads and saves in a child process,
// then checks from the parent that the original content sits under the aside name and that the new
// file holds only what was learned afterwards.
TEST_F(SecaTableFileTest, AFileThatCannotBeReadIsKeptAsideAndNeverWrittenOver) {
  struct Case {
    std::string why;
    std::function<void()> make;  // puts the unreadable thing in the file's place
    std::filesystem::path kept;  // a file of it that must stay whole, and its contents
    std::string text;
  };
  const std::filesystem::path aside = dir / (std::string(SecaLearnedTable::kFileName) + ".unreadable");
  const std::string text = R"({"4_4_4_4_4_4_4_4_4_4_4_4_": 3})";
  const Case cases[] = {
      {"a file its user may not read",
       [&] {
         WriteFile(TablePath(), text);
         ::chmod(TablePath().c_str(), 0);
       },
       aside, text},
      {"a folder in its place",
       [&] {
         std::filesystem::create_directory(TablePath());
         WriteFile(TablePath() / "inside", "mine");
       },
       aside / "inside", "mine"},
  };
  // Root reads any file: the game runs as an ordinary user for this.
  constexpr uid_t kNobody = 65534;
  const bool root = ::geteuid() == 0;
  for (const Case& c : cases) {
    // Clears what the previous case left, so that both the table's path and the aside name are
    // free.
    std::filesystem::remove_all(aside);
    std::filesystem::remove_all(TablePath());
    c.make();
    if (root) {
      // The child gives up root, so it must own the folder and its contents to rename and create
      // files there. Mode 0 still denies reading to the owner. lchown changes a link itself rather
      // than its target.
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chown(dir.Path().c_str(), kNobody, kNobody), 0);
    }
    // Dropping root cannot be undone, so it happens in a child. The exit code tells which step
    // failed: 10 dropping root, 11 a table that is not empty, 12 the log line, 13 the save.
    const int status = tests::RunInChild([&] {
      // The group goes first, because after setuid the process no longer has the right to change
      // it.
      if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 10;
      SecaLearnedTable table;
      std::vector<std::string> lines;
      table.Load(folder, [&](const std::string& line) { lines.push_back(line); });
      if (table.Size() != 0) return 11;
      if (lines.size() != 1 || lines[0].find("unreadable") == std::string::npos ||
          lines[0].find("kept as transpositiontable.json.unreadable") == std::string::npos)
        return 12;
      table.AddCase("0_4_4_4_4_4_4_4_4_4_4_4_", 2, [](const std::string&, int) {});
      return table.Save(folder, [](const std::string&) {}) ? 0 : 13;
    });
    ASSERT_EQ(status, 0) << c.why;
    ::chmod(c.kept.c_str(), 0600);
    std::ifstream in(c.kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text) << c.why;
    SecaLearnedTable saved;
    saved.Load(folder, Logger());
    EXPECT_EQ(saved.Entries(), (std::map<std::string, int>{{"0_4_4_4_4_4_4_4_4_4_4_4_", 2}})) << c.why;
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SecaTableFileTest, TwoCopiesOnOneFolderKeepWhatEachLearned) {
  const auto ignore = [](const std::string&, int) {};
  SecaLearnedTable before;
  before.AddCase(Key(1), 1, ignore);
  before.AddCase(Key(2), 1, ignore);
  ASSERT_TRUE(before.Save(folder, Logger()));
  // A game and a training run start from the same file.
  SecaLearnedTable game;
  SecaLearnedTable training;
  game.Load(folder, Logger());
  training.Load(folder, Logger());
  training.AddCase(Key(2), 7, ignore);
  training.AddCase(Key(3), 3, ignore);
  ASSERT_TRUE(training.Save(folder, Logger()));
  game.AddCase(Key(1), 5, ignore);
  game.AddCase(Key(4), 4, ignore);
  ASSERT_TRUE(game.Save(folder, Logger()));
  // Key(1) is 5 because the game learned it, while training had only read its 1. Key(2) is 7 for
  // the opposite reason, and each side adds one key of its own.
  const std::map<std::string, int> both{{Key(1), 5}, {Key(2), 7}, {Key(3), 3}, {Key(4), 4}};
  SecaLearnedTable saved;
  saved.Load(folder, Logger());
  EXPECT_EQ(saved.Entries(), both);
  EXPECT_EQ(game.Entries(), both);  // what the other copy saved joins the table
  // A value learned since the copy's last save wins over the file's; one it only read gives way.
  training.AddCase(Key(1), 9, ignore);
  ASSERT_TRUE(training.Save(folder, Logger()));
  saved.Load(folder, Logger());
  EXPECT_EQ(saved.Entries(),
            (std::map<std::string, int>{{Key(1), 9}, {Key(2), 7}, {Key(3), 3}, {Key(4), 4}}));
  EXPECT_TRUE(log.empty()) << log.front();
}

// Each child loads once and then saves after every new entry, so the two keep meeting each other's
// files. A save that wrote only its own entries would drop the other's.
TEST_F(SecaTableFileTest, CopiesSavingAtOnceTakeTurnsAndLoseNothing) {
  constexpr int kSaves = 40;
  std::vector<pid_t> copies;
  for (int copy = 1; copy <= 2; ++copy) {
    copies.push_back(tests::StartChild([&, copy] {
      SecaLearnedTable table;
      table.Load(folder, [](const std::string&) {});
      for (int i = 0; i < kSaves; ++i) {
        // The markers run from 100 to 139 and from 200 to 239, so no key is shared and the final
        // count must be exactly 80.
        table.AddCase(Key(copy * 100 + i), copy, [](const std::string&, int) {});
        if (!table.Save(folder, [](const std::string&) {})) return 1;
      }
      return 0;
    }));
  }
  for (const pid_t copy : copies) EXPECT_EQ(tests::WaitForChild(copy), 0);
  SecaLearnedTable saved;
  saved.Load(folder, Logger());
  EXPECT_EQ(saved.Size(), 2u * kSaves);
}

TEST_F(SecaTableFileTest, SaveKilledMidwayLeavesTheOldFileWhole) {
  // Two big tables, so that writing one takes a while.
  const auto fill = [](SecaLearnedTable& table, int value) {
    for (int i = 0; i < 30000; ++i) {
      table.AddCase(std::to_string(i) + "_0_0_0_0_0_0_0_0_0_0_" + std::to_string(i % 7) + "_", value,
                    [](const std::string&, int) {});
    }
  };
  SecaLearnedTable first;
  SecaLearnedTable second;
  fill(first, 1);
  fill(second, 2);
  ASSERT_TRUE(first.Save(folder, Logger()));
  const auto files = [&] {
    std::set<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.insert(entry.path());
    return names;
  };
  int cutShort = 0;
  for (int round = 0; round < 15; ++round) {
    // Taken anew each round, after the previous round's load has cleaned up, so that a new name
    // can only come from this child.
    const std::set<std::filesystem::path> before = files();
    const pid_t child = tests::StartChild([&] {
      // Never ends by itself; the kill below stops it. The return after it only gives the lambda
      // its int result.
      for (int i = 0;; ++i) (i % 2 == 0 ? second : first).Save(folder, [](const std::string&) {});
      return 0;
    });
    // Kill it while it writes: as soon as a new file shows up beside the table.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool writing = false;
    // Polls without sleeping, to catch the file while it is still being written. The time limit
    // keeps the test from hanging if no new file appears.
    while (!writing && std::chrono::steady_clock::now() < giveUp) {
      for (const auto& name : files()) writing = writing || !before.contains(name);
    }
    ::kill(child, SIGKILL);
    // The child must be gone before the folder is listed, or its contents could still change.
    tests::WaitForChild(child);
    // Must be looked at before Load, which removes the unfinished file. The kill may also land
    // after a save has finished, in which case nothing is left and the log must stay empty.
    const bool leftOver = files().size() > before.size();
    SecaLearnedTable loaded;
    loaded.Load(folder, Logger());
    const int value = loaded.Find("0_0_0_0_0_0_0_0_0_0_0_0_").value_or(0);
    ASSERT_TRUE(value == 1 || value == 2);
    EXPECT_EQ(loaded.Entries(), (value == 1 ? first : second).Entries());
    // The next start removes the unfinished new file, and says so.
    EXPECT_EQ(files(), before);
    if (leftOver) {
      ++cutShort;
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log.back().find("removed 1 unfinished save"), std::string::npos) << log.back();
    } else {
      ASSERT_TRUE(log.empty()) << log.front();
    }
    // Keeps the next round's check for exactly one line from counting this round's.
    log.clear();
  }
  // The kills did land in the middle of saves.
  EXPECT_GT(cutShort, 0);
}

}  // namespace
}  // namespace tabuleiro
