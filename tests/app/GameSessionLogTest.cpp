// The run's log file: what it keeps from earlier runs and other copies, and what the preference
// store says into it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "platform/preferences/SqlitePreferences.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::app {
namespace {

std::string LogOf(const tests::TempDir& dir) {
  std::ifstream in(dir / GameSession::kLogFileName);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t Count(const std::string& text, const std::string& fragment) {
  std::size_t count = 0;
  for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
    ++count;
  return count;
}

// A store that takes no write, as a read-only file or a full disk makes it. chmod does not stop
// root, so the store refuses through a trigger of its own.
void MakeStoreRefuseWrites(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                         "CREATE TRIGGER refuse BEFORE INSERT ON preferences"
                         " BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

TEST(GameSessionLog, AStoreThatRefusesWritesIsReportedInTheLogFile) {
  tests::TempDir dir;
  MakeStoreRefuseWrites(dir / preferences::SqlitePreferences::kFileName);
  {
    GameSession session(dir.Path(), false, 1);
    session.WriteMatchChoice({});
    EXPECT_TRUE(session.engine().log().Contains("could not save \"tipoJogo\""));
  }
  const std::string log = LogOf(dir);
  for (const char* key : {"tipoJogo", "numPlayer", "gLevel", "tutorial"})
    EXPECT_NE(log.find("could not save \"" + std::string(key) + "\" (attempt to write a readonly database)"),
              std::string::npos)
        << key << "\n"
        << log;
}

// A second copy on the same folder, or the next run, adds to the file instead of wiping it.
TEST(GameSessionLog, EveryStartAppendsAndMarksItselfWithItsPid) {
  tests::TempDir dir;
  {
    GameSession game(dir.Path(), false, 1);
    game.engine().log().Write("the game's line");
    GameSession training(dir.Path(), false, 2);
    training.engine().log().Write("the training's line");
    game.engine().log().Write("the game's last line");
  }
  GameSession next(dir.Path(), false, 3);
  const std::string log = LogOf(dir);
  EXPECT_EQ(Count(log, " started "), 3u) << log;
  EXPECT_EQ(Count(log, "pid " + std::to_string(::getpid())), 3u) << log;
  for (const char* line : {"the game's line", "the training's line", "the game's last line"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
}  // namespace tabuleiro::app
