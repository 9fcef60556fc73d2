/*
 * Runs transactions on one SQLite file through a bounded pool of handles. The constructor opens
 * and checks the first handle; later Begin gets one from Take and wraps it in a transaction, which
 * gives it back through Return when destroyed. `mutex_` guards the pool's list and count for
 * moments only, while `writeMutex_` is held for a transaction's whole life. A transaction keeps a
 * reference to its database, so it must end before the database does.
 */
#include "server/storage/SqliteDatabase.h"

#include <sqlite3.h>

#include <map>
#include <string>

namespace tabuleiro::server {

namespace {

// A request waits this long for another request's write to end before it fails.
constexpr int kBusyMilliseconds = 5000;

std::string ErrorOf(sqlite3* db, std::string_view what) {
  return std::string(what) + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
}

}  // namespace

// One open handle with its prepared statements, kept for as long as the handle lives.
class SqliteDatabase::Connection {
 public:
  // NOMUTEX turns off SQLite's own locking of the handle, so one thread at a time may use it; the
  // pool keeps to this by lending a handle to a single transaction.
  explicit Connection(const std::filesystem::path& file) {
    const int code = sqlite3_open_v2(
        file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) throw UnusableDatabase(ErrorOf(db_, "cannot open " + file.string()));
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    sqlite3_extended_result_codes(db_, 1);
  }

  // Settings of each connection, once the file is known to be sound.
  void Configure() {
    // In WAL mode a commit is safe from a crash of the process without a flush to the disk.
    Execute("PRAGMA synchronous=NORMAL");
    Execute("PRAGMA foreign_keys=ON");
  }
  ~Connection() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* Handle() const { return db_; }

  void Execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw StorageError(ErrorOf(db_, sql));
  }

  // The SQL text is the key: a query with bound values is compiled once per handle, while values
  // written into the text would add an entry for each new value. Only the first statement of the
  // text is compiled.
  sqlite3_stmt* Statement(std::string_view sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
      throw StorageError(ErrorOf(db_, "cannot prepare a statement"));
    }
    statements_.emplace(std::string(sql), statement);
    return statement;
  }

 private:
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

class SqliteTransaction final : public Transaction {
 public:
  // The handle is taken before the wait for `writeMutex_`, so a queued transaction already
  // occupies a place in the pool.
  SqliteTransaction(SqliteDatabase& owner, std::unique_ptr<SqliteDatabase::Connection> connection)
      : owner_(owner), writing_(owner.writeMutex_), connection_(std::move(connection)) {
    try {
      connection_->Execute("BEGIN IMMEDIATE");
    } catch (...) {
      // A constructor that throws gets no destructor call, so without this the pool would lose the
      // handle's place for good.
      owner_.Return(std::move(connection_));
      throw;
    }
  }
  ~SqliteTransaction() override {
    // This also covers a COMMIT that failed, since `done_` is set only after it succeeds. The
    // handle goes back to the pool with no transaction left open, and the write mutex is released
    // after that, with the members.
    if (!done_) {
      sqlite3_exec(connection_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    owner_.Return(std::move(connection_));
  }

  SqlRows Query(std::string_view sql, const SqlParameters& parameters) override {
    sqlite3_stmt* statement = connection_->Statement(sql);
    sqlite3_reset(statement);
    // A reset keeps the old bindings; without this a shorter parameter list would run with values
    // left from the last call.
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      const int index = static_cast<int>(i + 1);
      if (const auto* number = std::get_if<std::int64_t>(&parameters[i])) {
        sqlite3_bind_int64(statement, index, *number);
      } else if (const auto* text = std::get_if<std::string>(&parameters[i])) {
        sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      } else {
        sqlite3_bind_null(statement, index);
      }
    }
    SqlRows rows;
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
      SqlRow row;
      const int columns = sqlite3_column_count(statement);
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(statement, c)) {
          case SQLITE_INTEGER:
            row.values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c)));
            break;
          case SQLITE_NULL:
            row.values.emplace_back(nullptr);
            break;
          default: {
            // Floating point values and blobs come out as text too: 2.5 becomes "2.5". The text is
            // asked for before its length, because that call may convert the value and the length
            // must be that of the converted form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            row.values.emplace_back(
                std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
          }
        }
      }
      rows.push_back(std::move(row));
    }
    if (code != SQLITE_DONE) {
      std::string error = ErrorOf(connection_->Handle(), "statement failed");
      sqlite3_reset(statement);
      throw StorageError(error);
    }
    sqlite3_reset(statement);
    return rows;
  }

  void Commit() override {
    connection_->Execute("COMMIT");
    done_ = true;
  }

 private:
  SqliteDatabase& owner_;
  std::unique_lock<std::mutex> writing_;
  std::unique_ptr<SqliteDatabase::Connection> connection_;
  bool done_ = false;
};

SqliteDatabase::SqliteDatabase(std::filesystem::path file, int connections)
    : file_(std::move(file)), maxConnections_(connections < 1 ? 1 : connections) {
  auto first = std::make_unique<Connection>(file_);
  // The check reads the file before anything is written to it, so a damaged file keeps its bytes.
  sqlite3_stmt* check = nullptr;
  std::string verdict;
  int code = sqlite3_prepare_v2(first->Handle(), "PRAGMA quick_check", -1, &check, nullptr);
  // The first row is "ok" for a sound file and otherwise the first problem found. A file that is
  // no database fails without a row, and the message then falls back on the result code.
  if (code == SQLITE_OK && (code = sqlite3_step(check)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    verdict = text != nullptr ? text : "";
  }
  // The check's read must end here, as SQLite cannot switch to WAL while it is still open.
  sqlite3_finalize(check);
  if (verdict != "ok") {
    throw UnusableDatabase("the database " + file_.string() + " is damaged or not a database (" +
                           (verdict.empty() ? std::string(sqlite3_errstr(code)) : verdict) +
                           "); it was left untouched: restore it from a backup or move it away");
  }
  try {
    first->Execute("PRAGMA journal_mode=WAL");
    first->Configure();
  } catch (const StorageError& error) {
    throw UnusableDatabase(error.what());
  }
  opened_ = 1;
  idle_.push_back(std::move(first));
}

SqliteDatabase::~SqliteDatabase() = default;

std::unique_ptr<Transaction> SqliteDatabase::Begin() {
  return std::make_unique<SqliteTransaction>(*this, Take());
}

std::unique_ptr<SqliteDatabase::Connection> SqliteDatabase::Take() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return !idle_.empty() || opened_ < maxConnections_; });
  if (!idle_.empty()) {
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
  }
  // The place is counted before the lock is released, so callers arriving while the file is being
  // opened cannot exceed the limit. With a limit of 4 and 3 open, this caller makes it 4 and the
  // next one waits. A failed opening gives the place back and wakes a waiter.
  ++opened_;
  lock.unlock();
  try {
    auto connection = std::make_unique<Connection>(file_);
    connection->Configure();
    return connection;
  } catch (const std::exception& error) {
    std::lock_guard relock(mutex_);
    --opened_;
    freed_.notify_one();
    throw StorageError(error.what());
  }
}

void SqliteDatabase::Return(std::unique_ptr<Connection> connection) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }
  freed_.notify_one();
}

}  // namespace tabuleiro::server
