/*
 * Drives the search command for the `seca` and `pia` variants, and then the bench command, through
 * argument lists and an output stream. A search can end in three ways, and each is pinned down:
 * status 0 with a line of JSON, status 1 with a line saying why row 1 cannot move, or a thrown
 * usage error with nothing printed. Bench output contains timings, so there only the node counts
 * are compared between runs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/BenchCommand.h"
#include "app/CommandLine.h"
#include "app/SearchCommand.h"
#include "tests/opponents/SearchCommandRun.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::app {
namespace {

using tests::ExpectUsageError;
using tests::Search;

// Ends in a bare --level on purpose: At() supplies the value. The first six pits are row 0 and the
// last six row 1; 18 + 30 seeds with none captured make 48.
const std::vector<std::string> kMidGame = {
    "seca", "--board", "7,2,0,7,0,2,7,3,2,9,8,1", "--captured", "0,0", "--moves", "8", "--level"};

// Works on a copy, so one position can be searched at several levels.
std::vector<std::string> At(const std::vector<std::string>& position, const std::string& level) {
  std::vector<std::string> arguments = position;
  arguments.push_back(level);
  return arguments;
}

TEST(SearchCommandTest, PrintsTheChoiceAsOneLineOfJson) {
  // The level sets `limite`: 10 at level 2, 4 at level 1. In the opening position below all six
  // pits tie, and all are listed in ascending order.
  EXPECT_EQ(Search(At(kMidGame, "2")), "{\"limite\":10,\"melhor\":5,\"melhores\":[0],\"value\":5}\n");
  EXPECT_EQ(Search(At(kMidGame, "1")), "{\"limite\":4,\"melhor\":3,\"melhores\":[0],\"value\":3}\n");
  EXPECT_EQ(Search({"seca", "--board=4,4,4,4,4,4,4,4,4,4,4,4", "--captured=0,0", "--moves=0", "--level=1"}),
            "{\"limite\":4,\"melhor\":0,\"melhores\":[0,1,2,3,4,5],\"value\":0}\n");
}

TEST(SearchCommandTest, LevelZeroListsTheCandidates) {
  // Row 0 is empty, so only pits whose seeds reach it may be played. Pit 4 with 2 seeds and pit 5
  // with 1 get past the row's end; pit 0 with 1 stops at pit 1, and pit 2 with 3 stops at pit 5.
  EXPECT_EQ(Search({"seca", "--board", "0,0,0,0,0,0,1,0,3,0,2,1", "--captured", "20,21", "--moves", "60",
                    "--level", "0"}),
            "{\"candidates\":[4,5]}\n");
}

// A position where row 1 may not move gets a line that says why and status 1, at every level.
TEST(SearchCommandTest, APositionWithNoMoveSaysSo) {
  struct Case {
    const char* board;
    const char* captured;
    const char* line;
  };
  // Board and captured seeds total 48 in each case, so the position itself is accepted. In the
  // last one pit 0 holds 1 seed and pit 3 holds 2, which end at pits 1 and 5, short of row 0.
  const Case cases[] = {
      {"0,0,0,0,0,0,0,0,0,0,0,0", "24,24", "{\"error\":\"row 1 has no move: it has no seeds\"}\n"},
      {"3,0,0,0,0,0,0,0,0,0,0,0", "22,23", "{\"error\":\"row 1 has no move: it has no seeds\"}\n"},
      {"0,0,0,0,0,0,1,0,0,2,0,0", "22,23",
       "{\"error\":\"row 1 has no move: row 0 has no seeds and no pit of row 1 reaches it\"}\n"},
  };
  for (const Case& c : cases) {
    for (const char* level : {"0", "1", "2"}) {
      std::ostringstream out;
      // Called directly because Search() expects status 0.
      EXPECT_EQ(
          RunSearchCommand(
              {"seca", "--board", c.board, "--captured", c.captured, "--moves", "40", "--level", level}, out),
          1)
          << c.board << " at level " << level;
      EXPECT_EQ(out.str(), c.line) << c.board << " at level " << level;
    }
  }
}

TEST(SearchCommandTest, SearchesWithALearnedTableFile) {
  // The unnamed stream below is destroyed at the end of its statement, so the table is flushed and
  // closed before the command reads it.
  tests::TempDir dir;
  // One seed on each side walks a pit a move; after four moves the leaf reads the learned value.
  std::ofstream(dir / "table.json") << R"({"0_0_1_0_0_0_0_0_1_0_0_0_": 7})";
  // Row 1 moves first and the sides alternate, so four moves take each seed from pit 0 to pit 2.
  // That is the table's key: a 1 in the third place of each half.
  const std::vector<std::string> walk = {
      "seca", "--board", "1,0,0,0,0,0,1,0,0,0,0,0", "--captured", "23,23", "--moves", "0", "--level", "1"};
  EXPECT_EQ(Search(walk), "{\"limite\":4,\"melhor\":0,\"melhores\":[0],\"value\":0}\n");
  // Only the table is added to the same walk, so the change of `melhor` from 0 to 7 comes from the
  // learned entry.
  std::vector<std::string> learned = walk;
  learned.insert(learned.end(), {"--table", (dir / "table.json").string()});
  EXPECT_EQ(Search(learned), "{\"limite\":4,\"melhor\":7,\"melhores\":[0],\"value\":2}\n");
}

TEST(SearchCommandTest, BadArgumentsAreUsageErrors) {
  tests::TempDir dir;
  // A lone brace is unfinished JSON. With missing.json, which is never created, it covers both an
  // unreadable table and a malformed one.
  std::ofstream(dir / "bad.json") << "{";
  // Some lists fail on a relation rather than on one value: captured 1,0 with 48 seeds on the
  // board makes 49, and `pia` is given --captured and --moves, which belong to `seca`.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"pia", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--captured", "0,0", "--moves", "0", "--level", "1"},
      {"seca", "--board", "4,4,4", "--captured", "0,0", "--moves", "0", "--level", "1"},
      {"seca", "--board", "4,4,4,4,4,4,4,4,4,4,4,x", "--captured", "0,0", "--moves", "0", "--level", "1"},
      {"seca", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--captured", "1,0", "--moves", "0", "--level", "1"},
      {"seca", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--captured", "0,0", "--moves", "-1", "--level", "1"},
      {"seca", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--captured", "0,0", "--moves", "0", "--level", "3"},
      {"seca", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--captured", "0,0", "--moves", "0"},
      {"seca", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--captured", "0,0", "--moves", "0", "--level", "1",
       "--table", (dir / "missing.json").string()},
      {"seca", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--captured", "0,0", "--moves", "0", "--level", "1",
       "--table", (dir / "bad.json").string()},
      {"seca", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--captured", "0,0", "--moves", "0", "--level", "1",
       "--fast"},
  };
  // The first list is empty, and back() on an empty vector is undefined, hence the test before
  // taking the label.
  for (const std::vector<std::string>& arguments : bad)
    ExpectUsageError(arguments, arguments.empty() ? "" : arguments.back());
}

TEST(SearchCommandTest, SearchesAPiaPosition) {
  // A `pia` search takes only a board and a level, and its depths differ from those of `seca`: 8
  // at level 2, 2 at level 1. The seven-seed board shows that a total below 48 is accepted.
  EXPECT_EQ(Search({"pia", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--level", "2"}),
            "{\"limite\":8,\"melhor\":5,\"melhores\":[2]}\n");
  EXPECT_EQ(Search({"pia", "--board=4,4,4,4,4,4,4,4,4,4,4,4", "--level=1"}),
            "{\"limite\":2,\"melhor\":-2,\"melhores\":[0,2]}\n");
  EXPECT_EQ(Search({"pia", "--board", "1,1,2,0,0,0,1,0,2,0,0,0", "--level", "2"}),
            "{\"limite\":8,\"melhor\":500,\"melhores\":[2]}\n");
  EXPECT_EQ(Search({"pia", "--board", "4,4,0,4,4,4,0,4,4,0,4,4", "--level", "0"}),
            "{\"candidates\":[1,2,4,5]}\n");
}

TEST(SearchCommandTest, BadPiaArgumentsAreUsageErrors) {
  // The board of nines and ones has twelve pits but 54 + 6 = 60 seeds, so its total is what gets
  // it refused. The `nuvi` list lacks --conquista and --boardseeds.
  const std::vector<std::vector<std::string>> bad = {
      {"pia", "--board", "4,4,4,4,4,4,4,4,4,4,4,4"},
      {"pia", "--level", "1"},
      {"pia", "--board", "4,4,4,4,4,4,4,4,4,4,4", "--level", "1"},
      {"pia", "--board", "9,9,9,9,9,9,1,1,1,1,1,1", "--level", "1"},
      {"pia", "--board", "4,4,4,4,4,4,4,4,4,4,4,-1", "--level", "1"},
      {"pia", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--level", "3"},
      {"pia", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--level", "1", "--moves", "3"},
      {"nuvi", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--level", "1"},
  };
  for (const std::vector<std::string>& arguments : bad) ExpectUsageError(arguments, arguments[2]);
}

TEST(BenchCommandTest, EndsWithTheNodeCountAndTheRate) {
  const auto lines = [](const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) found.push_back(line);
    return found;
  };
  // rfind with position 0 can match only at the start of the line, so this is a prefix test. Rate
  // lines are left out because they vary with the machine's speed.
  const auto counts = [&](const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : lines(text))
      if (line.rfind("Nodes searched: ", 0) == 0) found.push_back(line);
    return found;
  };
  // Every variant by default, each set ending in its count and rate.
  std::ostringstream out;
  ASSERT_EQ(RunBenchCommand({}, out), 0);
  const std::vector<std::string> all = lines(out.str());
  // Checked with ASSERT because size() is unsigned: size() - 2 on a shorter list would wrap round
  // and index out of bounds.
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[all.size() - 2].rfind("Nodes searched: ", 0), 0u);
  EXPECT_EQ(all.back().rfind("Nodes/second: ", 0), 0u);
  ASSERT_EQ(counts(out.str()).size(), 3u);  // Seca, Pia, Nuvi
  // Deterministic, and one variant alone gives its own count.
  for (const auto& [variant, index] : {std::pair{"seca", 0}, {"pia", 1}}) {
    // The index is the variant's place among the counts of the default run. A run of one variant
    // must yield exactly one count, equal to that one, and a second run must repeat it.
    std::ostringstream once, again;
    ASSERT_EQ(RunBenchCommand({"--variant", variant}, once), 0);
    RunBenchCommand({"--variant", variant}, again);
    EXPECT_EQ(counts(once.str()), std::vector<std::string>{counts(out.str())[index]}) << variant;
    EXPECT_EQ(counts(again.str()), counts(once.str())) << variant;
  }
  // Help is a success with status 0, whereas an unknown option or variant throws.
  std::ostringstream help;
  EXPECT_EQ(RunBenchCommand({"--help"}, help), 0);
  EXPECT_THROW(RunBenchCommand({"--threads=2"}, help), UsageError);
  EXPECT_THROW(RunBenchCommand({"--variant", "xadrez"}, help), UsageError);
}

}  // namespace
}  // namespace tabuleiro::app
