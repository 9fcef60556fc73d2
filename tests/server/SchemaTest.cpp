/*
 * Checks that a database made by an older server is brought up to date without losing rows, and
 * that one from a newer server is refused. Both tests work on a real SQLite file in a temporary
 * folder and change it between calls to MigrateSchema. One then reads single numbers back.
 */
#include <gtest/gtest.h>

#include "server/storage/Schema.h"
#include "server/storage/SqliteDatabase.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

// The transaction is never committed, so use this for reads only.
std::int64_t One(server::Database& database, const std::string& sql) {
  auto t = database.Begin();
  return t->Query(sql).at(0).Int(0);
}

TEST(SchemaTest, AnOlderDatabaseIsMigratedWithItsData) {
  TempDir dir;
  server::SqliteDatabase database(dir / "backend.db", 1);
  server::MigrateSchema(database, 1);
  {
    auto t = database.Begin();
    t->Query("INSERT INTO players(name, coins, created) VALUES('Ana', 120, 0)");
    t->Commit();
  }
  server::MigrateSchema(database);
  EXPECT_EQ(One(database, "SELECT version FROM schema_version"), server::CurrentSchemaVersion());
  EXPECT_EQ(One(database, "SELECT coins FROM players WHERE name = 'Ana'"), 120);
  // The INSERT left login_session out, so 0 has to come from the schema or the migration.
  EXPECT_EQ(One(database, "SELECT login_session FROM players WHERE name = 'Ana'"), 0);
  // Migrating a current database changes nothing.
  server::MigrateSchema(database);
  // One row was inserted here, so the other ten come from the migration itself.
  EXPECT_EQ(One(database, "SELECT COUNT(*) FROM players"), 11);
}

TEST(SchemaTest, ADatabaseOfANewerServerIsRefused) {
  TempDir dir;
  server::SqliteDatabase database(dir / "backend.db", 1);
  server::MigrateSchema(database);
  {
    auto t = database.Begin();
    // 99 has to stay above CurrentSchemaVersion() for this test to mean anything.
    t->Query("UPDATE schema_version SET version = 99");
    t->Commit();
  }
  EXPECT_THROW(server::MigrateSchema(database), server::UnusableDatabase);
  // The refusal must leave the stored version as it was.
  EXPECT_EQ(One(database, "SELECT version FROM schema_version"), 99);
}

}  // namespace
}  // namespace tabuleiro::tests
