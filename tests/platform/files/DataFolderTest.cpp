/*
 * Checks where the game's data folder lies and that reading and writing files in it holds up
 * against bad names, blocked paths and failed writes. A write goes to a temporary file beside the
 * target which is then renamed over it, so a reader finds either the old contents or the new. Many
 * tests therefore list the folder afterwards to show that no temporary stayed behind. Failures are
 * reported through a false or empty result plus an error text, whose telling part is compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/DataFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::files {
namespace {

using ::testing::HasSubstr;

// Lists files and folders alike, including names that start with a dot. The order is unspecified,
// so callers with several entries compare without regard to it.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  return names;
}

// XDG_DATA_HOME counts only when it holds an absolute path. Unset, empty and relative values all
// fall back to the folder below HOME; a relative one would make the location depend on the working
// directory.
TEST(DataFolderTest, DefaultRootFollowsXdgDataHomeElseHome) {
  struct Case {
    const char* xdg;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/tabuleiro"},
      {nullptr, "/home/ana/.local/share/tabuleiro"},
      {"", "/home/ana/.local/share/tabuleiro"},
      {"relative/dir", "/home/ana/.local/share/tabuleiro"},
  };
  const tests::ScopedEnvironment home("HOME", "/home/ana");
  for (const Case& c : cases) {
    const tests::ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DataFolder::DefaultRoot(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

class DataFolderFilesTest : public ::testing::Test {
 protected:
  // Declared before folder, whose path is built from it. The data folder is a subfolder that
  // doesn't exist yet, which leaves room beside it for files that the tests must not reach.
  tests::TempDir dir;
  DataFolder folder{dir / "data"};
};

TEST_F(DataFolderFilesTest, WriteCreatesTheFolderAndReadGivesTheBytesBack) {
  // The explicit length 2 keeps the zero byte, which would otherwise end the string. Together with
  // 0xff it shows that contents are treated as bytes, not as text.
  const std::string table = std::string("{\"0_4_4\":1}\n") + std::string("\0\xff", 2);
  ASSERT_TRUE(folder.WriteTextAtomically("transpositiontable.json", table));
  EXPECT_EQ(folder.ReadText("transpositiontable.json"), table);
  // Shorter than the first contents, so leftovers of the old file would show.
  ASSERT_TRUE(folder.WriteTextAtomically("transpositiontable.json", "{}"));
  EXPECT_EQ(folder.ReadText("transpositiontable.json"), "{}");
  EXPECT_THAT(Entries(folder.Root()), ::testing::ElementsAre("transpositiontable.json"))
      << "no temporary left";
}

// A missing file and a folder both give no value, which callers can tell from an empty file.
TEST_F(DataFolderFilesTest, ReadingWhatIsNotAFileGivesNothing) {
  ASSERT_TRUE(folder.Ensure());
  std::filesystem::create_directory(folder.Root() / "folder");
  EXPECT_EQ(folder.ReadText("missing.json"), std::nullopt);
  EXPECT_EQ(folder.ReadText("folder"), std::nullopt);
}

TEST_F(DataFolderFilesTest, EnsureReportsAFolderThatCannotBeMade) {
  std::ofstream(dir / "blocker") << "x";
  // The root is once the file itself and once a path below it. In both cases the message names the
  // file that is in the way, not the deeper path that couldn't be made.
  for (const auto& root : {dir / "blocker", dir / "blocker" / "data"}) {
    SCOPED_TRACE(root.string());
    const DataFolder blocked(root);
    std::string error;
    EXPECT_FALSE(blocked.Ensure(&error));
    EXPECT_EQ(error, (dir / "blocker").string() + " is a file, not a folder");
    EXPECT_FALSE(blocked.WriteTextAtomically("a.json", "b", &error));
    EXPECT_THAT(error, HasSubstr("data folder " + root.string()));
  }
}

// No name may lead out of the folder or to the folder itself.
TEST_F(DataFolderFilesTest, NamesThatAreNotPlainFileNamesAreRejected) {
  ASSERT_TRUE(folder.Ensure());
  std::ofstream(dir / "outside.txt") << "secret";
  // The last name is given with its full length of 18: a check that stops at the zero byte would
  // see a harmless "ok". The backslash is refused too, although it is an ordinary character in
  // Linux file names.
  const std::string names[] = {"",         ".",           "..",   "../outside.txt",
                               "sub/file", "/etc/passwd", "a\\b", std::string("ok\0/../outside.txt", 18)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string error;
    // An empty path is how PathOf says no, so it has to be checked before the result is used.
    EXPECT_TRUE(folder.PathOf(name).empty());
    EXPECT_EQ(folder.ReadText(name), std::nullopt);
    EXPECT_FALSE(folder.WriteTextAtomically(name, "overwritten", &error));
    EXPECT_THAT(error, HasSubstr("not a plain file name"));
  }
  // Neither the file outside nor the folder may have changed: a refused name must fail before
  // anything is created.
  std::ifstream outside(dir / "outside.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "secret");
  EXPECT_THAT(Entries(folder.Root()), ::testing::IsEmpty());
  EXPECT_EQ(folder.PathOf("a..b"), folder.Root() / "a..b") << "dots inside a name are harmless";
}

// The size limit makes the write of the new contents fail halfway, as a full disk would.
TEST_F(DataFolderFilesTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
  ASSERT_TRUE(folder.WriteTextAtomically("transpositiontable.json", "old"));
  // Runs in a child process because the signal setting and the lowered limit hold for a whole
  // process and would disturb the other tests. The files are shared, so the parent can inspect the
  // result.
  const int exitCode = tests::RunInChild([this] {
    ::signal(SIGXFSZ, SIG_IGN);
    // 1024 bytes is far below the 100000 to be written. With SIGXFSZ ignored, going past the limit
    // makes the write call return an error instead of ending the process.
    const rlimit limit{1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    std::string error;
    const bool written =
        folder.WriteTextAtomically("transpositiontable.json", std::string(100000, 'n'), &error);
    // Exit code 0 means that the write failed at the expected stage, 1 that it succeeded or failed
    // elsewhere, and 2 that the limit couldn't be set.
    return !written && error.find("writing") != std::string::npos ? 0 : 1;
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(folder.ReadText("transpositiontable.json"), "old");
  EXPECT_THAT(Entries(folder.Root()), ::testing::ElementsAre("transpositiontable.json"));
}

// A file can't be renamed over a folder, so this fails at the last step, when the temporary is
// already complete and has to be removed.
TEST_F(DataFolderFilesTest, FailedRenameLeavesTheTargetAndNoTemporary) {
  ASSERT_TRUE(folder.Ensure());
  std::filesystem::create_directory(folder.Root() / "taken");
  std::ofstream(folder.Root() / "taken" / "inside") << "kept";
  std::string error;
  EXPECT_FALSE(folder.WriteTextAtomically("taken", "new", &error));
  EXPECT_THAT(error, HasSubstr("replacing taken"));
  EXPECT_TRUE(std::filesystem::exists(folder.Root() / "taken" / "inside"));
  EXPECT_THAT(Entries(folder.Root()), ::testing::ElementsAre("taken"));
}

// The rename puts a new file in the old one's place, so the permissions would be those of the
// temporary unless they are carried over. A file that didn't exist before is readable and writable
// by its owner alone.
TEST_F(DataFolderFilesTest, AWriteKeepsTheFilesPermissions) {
  const auto mode = [&] {
    return std::filesystem::status(folder.PathOf("transpositiontable.json")).permissions() &
           std::filesystem::perms::mask;
  };
  ASSERT_TRUE(folder.WriteTextAtomically("transpositiontable.json", "new"));
  EXPECT_EQ(mode(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Both modes differ from the 0600 of a new file, so a match proves that the mode came from the
  // file being replaced.
  for (const auto chosen : {std::filesystem::perms(0644), std::filesystem::perms(0640)}) {
    std::filesystem::permissions(folder.PathOf("transpositiontable.json"), chosen);
    ASSERT_TRUE(folder.WriteTextAtomically("transpositiontable.json", "again"));
    EXPECT_EQ(mode(), chosen);
  }
}

TEST_F(DataFolderFilesTest, OnlyUnfinishedWritesOfTheFileAreRemoved) {
  ASSERT_TRUE(folder.Ensure());
  const std::string removed[] = {"transpositiontable.json.tmp-a1B2c3", "transpositiontable.json.tmp-XXXXXX"};
  // A leftover is the file's name, ".tmp-" and exactly six letters or digits. These miss by one
  // character too few, one too many, a dot among the six, another file's name and another ending.
  const std::string kept[] = {"transpositiontable.json",
                              "transpositiontable.json.tmp-a1B2c",
                              "transpositiontable.json.tmp-a1B2c3d",
                              "transpositiontable.json.tmp-a1.2c3",
                              "preferences.db.tmp-a1B2c3",
                              "transpositiontable.json.malformed"};
  for (const std::string& name : removed) std::ofstream(folder.PathOf(name)) << "x";
  for (const std::string& name : kept) std::ofstream(folder.PathOf(name)) << "x";
  // "folder" has six letters, so the name fits the pattern; it is kept because it is a directory.
  std::filesystem::create_directory(folder.PathOf("transpositiontable.json.tmp-folder"));
  EXPECT_EQ(folder.RemoveUnfinishedWrites("transpositiontable.json"), 2);
  std::vector<std::string> expected(std::begin(kept), std::end(kept));
  expected.push_back("transpositiontable.json.tmp-folder");
  EXPECT_THAT(Entries(folder.Root()), ::testing::UnorderedElementsAreArray(expected));
}

}  // namespace
}  // namespace tabuleiro::files
