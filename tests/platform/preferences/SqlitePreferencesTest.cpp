// The SQLite store on disk: persistence across processes and what it does with a store file it
// cannot read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/DataFolder.h"
#include "platform/preferences/SqlitePreferences.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::preferences {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

// A file that cannot be opened gives an empty string, not an error, so a result is only meaningful
// when compared with known contents.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces any earlier content. The temporary stream is closed at the end of the statement, so the
// bytes can be read as soon as the function returns.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Leaves out the companion files SQLite names with -wal and -shm, which would make one set-aside
// store look like several. The directory order is unspecified, so callers must not rely on the
// order of the result.
std::vector<std::filesystem::path> SetAsideFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("preferences.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Open can be called repeatedly on the same folder, and the reports of all those stores collect in
// one log. A test therefore has to count across openings or clear the log in between. The stores
// hold a callback into the fixture and must not outlive it.
class SqlitePreferencesTest : public ::testing::Test {
 protected:
  std::unique_ptr<SqlitePreferences> Open() {
    return std::make_unique<SqlitePreferences>(folder,
                                               [this](std::string_view line) { log.emplace_back(line); });
  }
  std::filesystem::path StoreFile() const { return folder.PathOf(SqlitePreferences::kFileName); }

  tests::TempDir dir;
  // Built from dir, which therefore has to be declared first.
  files::DataFolder folder{dir.Path()};
  std::vector<std::string> log;
};

TEST_F(SqlitePreferencesTest, ValuesSurviveARestartOfTheProcess) {
  // Writing in a child process means that nothing left in this process's memory can explain the
  // values read back below. The child's result comes back as its exit code, 1 if the store was not
  // persistent.
  const int exitCode = tests::RunInChild([this] {
    SqlitePreferences prefs(folder, {});
    prefs.SetInt("tipoJogo", 2);
    prefs.SetString("idLanguage", "Kriolu");
    prefs.SetString("AppleUserId", "gone");
    prefs.DeleteKey("AppleUserId");
    return prefs.IsPersistent() ? 0 : 1;
  });
  ASSERT_EQ(exitCode, 0);

  auto prefs = Open();
  EXPECT_EQ(prefs->GetInt("tipoJogo"), 2);
  EXPECT_EQ(prefs->GetString("idLanguage"), "Kriolu");
  EXPECT_FALSE(prefs->HasKey("AppleUserId"));
  EXPECT_THAT(log, SizeIs(0));
}

// A file that is not a database, a database damaged inside, and someone else's database: each is
// reported, kept byte for byte under another name, and the game starts from defaults.
struct UnreadableStore {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* what;
  void (*make)(const std::filesystem::path& file);
};

void WriteGarbage(const std::filesystem::path& file) {
  std::string garbage;
  // A fixed pattern makes every run the same: 0, 37, 74 and so on up to 222, then 259 wraps to 8.
  // The first byte is 0, so the file cannot pass for a SQLite database, whose header starts with
  // text.
  for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 37) % 251);
  WriteBytes(file, garbage);
}

void DamageAPage(const std::filesystem::path& file) {
  {
    SqlitePreferences prefs(files::DataFolder(file.parent_path()), {});
    // 300 values of 100 bytes come to at least 30,000 bytes, well past the three pages of 4096
    // required below. The block then closes the store, so that it cannot write over the damage.
    for (int i = 0; i < 300; ++i) prefs.SetString("key" + std::to_string(i), std::string(100, 'v'));
  }
  std::string bytes = ReadBytes(file);
  // Guarantees that page 2 is there in full, so the loop over offsets 4104 to 8191 stays inside
  // the string.
  ASSERT_GT(bytes.size(), 3 * 4096u);
  // Page 2 holds the root of the table; the header on page 1 stays valid.
  for (std::size_t i = 4096 + 8; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
  WriteBytes(file, bytes);
}

// Unlike the other two cases, this is a sound SQLite file that even has a preferences table. Only
// its columns differ, so a check of the file format alone would accept it.
void WriteForeignDatabase(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE preferences(name, amount, extra)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// Uses WithParamInterface because TestWithParam would bring in a second Test base next to the
// fixture's own.
class UnreadableStoreTest : public SqlitePreferencesTest,
                            public ::testing::WithParamInterface<UnreadableStore> {};

TEST_P(UnreadableStoreTest, IsReportedSetAsideIntactAndReplacedByDefaults) {
  GetParam().make(StoreFile());
  // An ASSERT inside a make function leaves only that function, so the test has to stop here
  // itself when the file could not be prepared.
  if (HasFatalFailure()) return;
  const std::string original = ReadBytes(StoreFile());

  {
    auto prefs = Open();
    ASSERT_THAT(log, SizeIs(1));
    EXPECT_THAT(log[0], HasSubstr("set aside as preferences.db.corrupt-"));
    EXPECT_TRUE(prefs->IsPersistent());
    EXPECT_EQ(prefs->GetInt("tipoJogo"), 0);
    EXPECT_FALSE(prefs->HasKey("key1"));
    prefs->SetInt("Moeda", 90);
  }

  const auto setAside = SetAsideFiles(dir.Path());
  ASSERT_THAT(setAside, SizeIs(1));
  EXPECT_THAT(log[0], HasSubstr(setAside[0].filename().string()));
  EXPECT_TRUE(ReadBytes(setAside[0]) == original) << "the set-aside file differs from the original";

  // Clears the first report, so that anything logged from here on comes from reopening the new
  // store.
  log.clear();
  auto reopened = Open();
  EXPECT_THAT(log, SizeIs(0)) << "the fresh store is healthy";
  EXPECT_EQ(reopened->GetInt("Moeda"), 90);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableStoreTest,
                         ::testing::Values(UnreadableStore{"Garbage", WriteGarbage},
                                           UnreadableStore{"DamagedPage", DamageAPage},
                                           UnreadableStore{"ForeignDatabase", WriteForeignDatabase}),
                         [](const auto& test) { return std::string(test.param.what); });

TEST_F(SqlitePreferencesTest, RepeatedCorruptionNeverOverwritesAnEarlierSetAside) {
  WriteBytes(StoreFile(), std::string(3000, 'A'));
  // The returned store is discarded at once, which closes it before the file is overwritten again.
  Open();
  WriteBytes(StoreFile(), std::string(3000, 'B'));
  Open();

  ASSERT_THAT(log, SizeIs(2));
  std::vector<std::string> contents;
  for (const auto& file : SetAsideFiles(dir.Path())) contents.push_back(ReadBytes(file));
  // Both contents must still be there, so two set-asides in quick succession need different names.
  EXPECT_THAT(contents, ::testing::UnorderedElementsAre(std::string(3000, 'A'), std::string(3000, 'B')));
}

TEST_F(SqlitePreferencesTest, UnusableDataFolderKeepsValuesInMemoryForTheRun) {
  // A regular file stands where the folder should be, so no store file can be created beneath it.
  // Its contents are compared at the end to show that the failed opening left it alone.
  const std::filesystem::path notAFolder = dir / "file";
  WriteBytes(notAFolder, "keep me");
  SqlitePreferences prefs(files::DataFolder(notAFolder),
                          [this](std::string_view line) { log.emplace_back(line); });

  ASSERT_THAT(log, SizeIs(1));
  EXPECT_THAT(log[0], HasSubstr("kept in memory"));
  EXPECT_FALSE(prefs.IsPersistent());
  prefs.SetInt("Moeda", 5);
  prefs.SetString("p1Name", "Zé");
  EXPECT_EQ(prefs.GetInt("Moeda"), 5);
  EXPECT_EQ(prefs.GetString("p1Name"), "Zé");
  EXPECT_EQ(ReadBytes(notAFolder), "keep me");
}

}  // namespace
}  // namespace tabuleiro::preferences
