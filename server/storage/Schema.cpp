/*
 * Creates and upgrades the tables in numbered steps. Entry n of Steps() takes a database from
 * version n to version n + 1, so the length of the list is the current version. MigrateSchema runs
 * each step in its own transaction together with the new version number, so an interrupted
 * migration resumes at the first step not yet done. Databases that are past a step do not run it
 * again, so a change to the tables needs a new step at the end of the list.
 */
#include "server/storage/Schema.h"

#include <string>
#include <vector>

namespace tabuleiro::server {

namespace {

// "{ID}" stands for the engine's self-numbered id column.
struct Step {
  std::vector<const char*> statements;
};

// The statements of a step run in the order written, so a table must come before those that
// reference it, as players does before records.
const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {{
          "CREATE TABLE players(id {ID}, device_uid TEXT UNIQUE, fb_id TEXT UNIQUE, name TEXT NOT NULL, "
          "coins BIGINT NOT NULL, is_bot INTEGER NOT NULL DEFAULT 0, busy_since BIGINT, "
          "last_seen BIGINT, state INTEGER, created BIGINT NOT NULL)",
          "CREATE TABLE devices(id {ID}, secret_hash TEXT NOT NULL UNIQUE, created BIGINT NOT NULL)",
          "CREATE TABLE device_players(device_id BIGINT NOT NULL REFERENCES devices(id), "
          "player_id BIGINT NOT NULL REFERENCES players(id), PRIMARY KEY(device_id, player_id))",
          "CREATE TABLE records(player_id BIGINT NOT NULL REFERENCES players(id), variant INTEGER NOT NULL, "
          "points BIGINT NOT NULL DEFAULT 0, level BIGINT NOT NULL DEFAULT 1, wins BIGINT NOT NULL DEFAULT "
          "0, "
          "draws BIGINT NOT NULL DEFAULT 0, losses BIGINT NOT NULL DEFAULT 0, PRIMARY KEY(player_id, "
          "variant))",
          "CREATE INDEX records_by_points ON records(variant, points)",
          "CREATE TABLE coin_changes(id {ID}, player_id BIGINT NOT NULL REFERENCES players(id), "
          "amount BIGINT NOT NULL, balance BIGINT NOT NULL, reason TEXT NOT NULL, at BIGINT NOT NULL)",
          "CREATE TABLE open_stakes(id {ID}, player_id BIGINT NOT NULL REFERENCES players(id), "
          "stake BIGINT NOT NULL, at BIGINT NOT NULL)",
          "CREATE TABLE record_changes(id {ID}, player_id BIGINT NOT NULL REFERENCES players(id), "
          "variant INTEGER NOT NULL, field TEXT NOT NULL, amount BIGINT NOT NULL, opponent BIGINT, "
          "at BIGINT NOT NULL)",
          "CREATE TABLE games_played(id {ID}, variant INTEGER NOT NULL, outcome INTEGER NOT NULL, "
          "kind INTEGER NOT NULL, at BIGINT NOT NULL)",
          "CREATE TABLE challenges(id {ID}, challenger_id BIGINT NOT NULL REFERENCES players(id), "
          "guest_id BIGINT NOT NULL REFERENCES players(id), stake BIGINT NOT NULL, variant INTEGER NOT NULL, "
          "status INTEGER NOT NULL DEFAULT 0, room TEXT, seen INTEGER NOT NULL DEFAULT 0, "
          "created BIGINT NOT NULL)",
          "CREATE INDEX challenges_by_guest ON challenges(guest_id, status)",
          "CREATE INDEX challenges_by_challenger ON challenges(challenger_id, status)",
          "CREATE TABLE random_matches(id {ID}, variant INTEGER NOT NULL, player_id BIGINT NOT NULL, "
          "opponent_id BIGINT NOT NULL, stake BIGINT NOT NULL, at BIGINT NOT NULL)",
          "CREATE TABLE match_attempts(id {ID}, random INTEGER NOT NULL, variant INTEGER NOT NULL, "
          "at BIGINT NOT NULL)",
          "CREATE TABLE learned_positions(board TEXT PRIMARY KEY, value BIGINT NOT NULL, "
          "total_seeds INTEGER NOT NULL, reports BIGINT NOT NULL, updated BIGINT NOT NULL)",
          "CREATE TABLE pictures(name TEXT PRIMARY KEY, player_id BIGINT NOT NULL REFERENCES players(id), "
          "bytes BIGINT NOT NULL, at BIGINT NOT NULL)",
      }},
      // Version 2: one account logged in on one device at a time, and bought chat packs.
      {{
          "ALTER TABLE players ADD COLUMN login_session BIGINT NOT NULL DEFAULT 0",
          "CREATE TABLE chat_purchases(player_id BIGINT NOT NULL REFERENCES players(id), chat_id INTEGER NOT "
          "NULL, "
          "price BIGINT NOT NULL, at BIGINT NOT NULL, PRIMARY KEY(player_id, chat_id))",
      }},
      // Version 3: the rewarded videos the ads service saw watched to the end, each paid once.
      {{
          "CREATE TABLE ad_rewards(view TEXT PRIMARY KEY, player_id BIGINT NOT NULL REFERENCES players(id), "
          "placement TEXT NOT NULL, amount BIGINT NOT NULL, paid INTEGER NOT NULL DEFAULT 0, at BIGINT NOT "
          "NULL)",
          "CREATE INDEX ad_rewards_by_player ON ad_rewards(player_id, paid)",
      }},
  };
  return steps;
}

// The bot opponents handed out when no person is found: name and level in every variant.
struct SeedBot {
  const char* name;
  int level;
};
// The bots are inserted only while a database leaves version 0, so a change to this list does not
// reach existing databases.
constexpr SeedBot kBots[] = {{"Amilcar", 1}, {"Bia", 1},  {"Djuca", 2}, {"Nha", 2},  {"Tuta", 3},
                             {"Zeca", 3},    {"Lela", 4}, {"Bento", 5}, {"Kalu", 6}, {"Mimi", 8}};

std::string WithIdType(std::string sql, std::string_view idType) {
  const std::string token = "{ID}";
  // The search goes on from the start of the inserted text, so it ends only as long as `idType`
  // does not contain the token itself. With the type BIGSERIAL PRIMARY KEY, "id {ID}," becomes "id
  // BIGSERIAL PRIMARY KEY,".
  for (std::size_t at = sql.find(token); at != std::string::npos; at = sql.find(token, at)) {
    sql.replace(at, token.size(), idType);
  }
  return sql;
}

// Runs right after the first step, so it can use only columns which that step creates;
// login_session, for one, does not exist yet.
void SeedBots(Transaction& t) {
  for (const SeedBot& bot : kBots) {
    // The database picks the id, and RETURNING hands it back for the record rows below.
    SqlRows made = t.Query(
        "INSERT INTO players(name, fb_id, coins, is_bot, created) VALUES(?, NULL, 0, 1, 0) RETURNING id",
        {std::string(bot.name)});
    // Each bot gets a record for variants 0, 1 and 2, so the ten bots make 30 rows; points, wins,
    // draws and losses start at their default of 0.
    for (std::int64_t variant = 0; variant < 3; ++variant) {
      t.Query("INSERT INTO records(player_id, variant, level) VALUES(?, ?, ?)",
              {made.at(0).Int(0), variant, static_cast<std::int64_t>(bot.level)});
    }
  }
}

}  // namespace

int CurrentSchemaVersion() {
  return static_cast<int>(Steps().size());
}

// `target` must not exceed CurrentSchemaVersion(), because Steps() is indexed without a check. A
// smaller target stops the upgrade at that version.
void MigrateSchema(Database& database, int target) {
  // Two servers starting together may both try to make the table; the loser sees it made.
  for (int attempt = 1;; ++attempt) {
    try {
      auto t = database.Begin();
      t->Query("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
      t->Commit();
      break;
    } catch (const StorageError&) {
      // The first two failures are tried again at once; the third is passed to the caller.
      if (attempt == 3) throw;
    }
  }
  // Each pass does one step and reads the version afresh. A new database with target 3 runs
  // entries 0, 1 and 2, and the fourth pass reads 3 and returns.
  while (true) {
    auto t = database.Begin();
    // Locked before the version is read, so that two servers do not both act on the same version
    // and run the same step.
    database.LockForMigration(*t);
    SqlRows rows = t->Query("SELECT version FROM schema_version");
    const int version = rows.empty() ? 0 : static_cast<int>(rows[0].Int(0));
    // Tested before the target, so a database newer than this server is refused whatever target
    // was asked for.
    if (version > CurrentSchemaVersion()) {
      throw UnusableDatabase("the database has schema version " + std::to_string(version) +
                             ", newer than this server's " + std::to_string(CurrentSchemaVersion()));
    }
    // Leaving without Commit rolls back a transaction that has changed nothing, which also ends
    // the migration lock.
    if (version >= target) return;
    for (const char* statement : Steps()[version].statements) {
      t->Query(WithIdType(statement, database.AutoIdType()));
    }
    if (version == 0) SeedBots(*t);
    // The table holds a single row: the first step inserts it and later steps update it.
    if (rows.empty()) {
      t->Query("INSERT INTO schema_version(version) VALUES(?)", {std::int64_t{version + 1}});
    } else {
      t->Query("UPDATE schema_version SET version = ?", {std::int64_t{version + 1}});
    }
    t->Commit();
  }
}

}  // namespace tabuleiro::server
