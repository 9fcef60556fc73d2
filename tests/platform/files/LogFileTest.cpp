/*
 * Checks a log file that grows by appending and is moved aside once it reaches its size cap. The
 * full file becomes ".1", an earlier ".1" becomes ".2", and anything older is dropped. The tests
 * write numbered lines and then read the files back, so a gap, a repeat or a wrong order at a
 * rotation shows up.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/LogFile.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::files {
namespace {

// A file that can't be opened gives an empty list, not an error.
std::vector<std::string> LinesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Adds the number after the whole name, as in "tabuleiro.log.1", and leaves the extension in
// place.
std::filesystem::path Numbered(const std::filesystem::path& path, int number) {
  return path.string() + "." + std::to_string(number);
}

TEST(LogFile, AppendsToWhatAnEarlierRunWrote) {
  tests::TempDir dir;
  const auto path = dir / "tabuleiro.log";
  // The temporary is gone at the end of the statement, so the next line opens an existing file as
  // a new run would.
  LogFile(path).Write("first run");
  LogFile(path).Write("second run");
  EXPECT_EQ(LinesOf(path), (std::vector<std::string>{"first run", "second run"}));
}

TEST(LogFile, PastItsCapBecomesTheFirstOldFileAndKeepsTwo) {
  tests::TempDir dir;
  const auto path = dir / "tabuleiro.log";
  LogFile log(path, 100);
  // That is 750 bytes in all against a cap of 100, enough for several rotations, so the oldest
  // lines have to go.
  for (int i = 0; i < 40; ++i) log.Write("line " + std::to_string(i) + " of the run");  // 18-19 bytes

  for (const auto& file : {path, Numbered(path, 1), Numbered(path, 2)}) {
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    // The extra 20 bytes leave room for one line that crosses the cap, since lines aren't split.
    EXPECT_LE(std::filesystem::file_size(file), 100u + 20u) << file;
  }
  EXPECT_FALSE(std::filesystem::exists(Numbered(path, 3)));
  // The newest lines are in the current file, those just before them in ".1".
  EXPECT_EQ(LinesOf(path).back(), "line 39 of the run");
  const std::vector<std::string> older = LinesOf(Numbered(path, 1));
  // Skips "line " and reads the number; stoi stops at the space after it. The line before it must
  // end the older file, so none was lost in the rotation.
  const int firstCurrent = std::stoi(LinesOf(path).front().substr(5));
  EXPECT_EQ(older.back(), "line " + std::to_string(firstCurrent - 1) + " of the run");
}

// Two copies of the game on one folder: one rotates the file under the other, which follows, and
// no line is lost or overwritten.
TEST(LogFile, TwoWritersOnOneFileLoseNoLineAcrossARotation) {
  tests::TempDir dir;
  const auto path = dir / "tabuleiro.log";
  // The 60 lines come to 1300 bytes, which passes the cap of 1000 once but not twice.
  LogFile game(path, 1000);
  LogFile training(path, 1000);
  std::set<std::string> written;
  for (int i = 0; i < 30; ++i) {
    // The copies take turns, so whichever doesn't rotate still has the moved file open at its next
    // write.
    for (LogFile* copy : {&game, &training}) {
      std::string line = (copy == &game ? "game     " : "training ") + std::to_string(i) + " of thirty";
      copy->Write(line);
      written.insert(line);
    }
  }
  std::set<std::string> found;
  std::size_t count = 0;
  for (const auto& file : {path, Numbered(path, 1)}) {
    for (const std::string& line : LinesOf(file)) {
      found.insert(line);
      ++count;
    }
  }
  EXPECT_TRUE(std::filesystem::exists(Numbered(path, 1)));
  EXPECT_FALSE(std::filesystem::exists(Numbered(path, 2)));  // one rotation, however many saw it full
  EXPECT_EQ(found, written);
  // Equal sets show that no line is missing; the count adds that none was written twice.
  EXPECT_EQ(count, written.size());
  EXPECT_LT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
}  // namespace tabuleiro::files
