/*
 * Runs transactions on PostgreSQL over a pool of at most maxConnections_ connections. Begin takes
 * a connection, opening one when none is idle and the limit allows it, and gives it to a
 * PostgresTransaction, whose destructor hands it back through Return. Each connection keeps its
 * own prepared statements, which later transactions on it use again. mutex_ guards idle_ and
 * opened_, and freed_ wakes callers waiting in Take. Transactions hold a reference to the database
 * object, so it must outlive them.
 */
#include "server/storage/PostgresDatabase.h"

#include <libpq-fe.h>

#include <map>

namespace tabuleiro::server {

namespace {

// Result column types read as whole numbers: int8, int2, int4.
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;

std::string FirstLine(const char* message) {
  std::string text = message != nullptr ? message : "";
  return text.substr(0, text.find('\n'));
}

// "?" placeholders become "$1", "$2", ...; text inside quotes is left alone.
std::string Numbered(std::string_view sql) {
  std::string numbered;
  int next = 1;
  bool quoted = false;
  for (char c : sql) {
    // A doubled quote inside a literal flips the flag twice and so changes nothing. For example,
    // "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2".
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) {
      numbered += "$" + std::to_string(next++);
    } else {
      numbered += c;
    }
  }
  return numbered;
}

}  // namespace

// One libpq connection together with the statements prepared on it. It cannot be copied, because
// its destructor closes the handle.
class PostgresDatabase::Connection {
 public:
  explicit Connection(const std::string& address) : db_(PQconnectdb(address.c_str())) {
    if (db_ == nullptr || PQstatus(db_) != CONNECTION_OK) {
      // The message belongs to the handle, so it is copied before PQfinish. The handle must be
      // freed here, since the destructor does not run when the constructor throws.
      std::string why = FirstLine(db_ != nullptr ? PQerrorMessage(db_) : "out of memory");
      PQfinish(db_);
      db_ = nullptr;
      throw UnusableDatabase("cannot connect to PostgreSQL: " + why);
    }
  }
  ~Connection() { PQfinish(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  PGconn* Handle() const { return db_; }
  bool Broken() const { return PQstatus(db_) != CONNECTION_OK; }

  void Execute(const char* sql) {
    PGresult* result = PQexec(db_, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    // Everything needed from the result is read before PQclear frees it, and only then does the
    // method throw.
    std::string why = ok ? "" : Failure(result);
    const bool conflict = !ok && IsConflict(result);
    PQclear(result);
    if (conflict) throw RetryableConflict(why);
    if (!ok) throw StorageError(why);
  }

  // The prepared statement's name for the SQL text, preparing it the first time.
  const std::string& Prepared(std::string_view sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    // Entries are only ever added, so the names s0, s1 and so on stay unique within the
    // connection. A failed prepare adds no entry, and its name is used for the next attempt.
    std::string name = "s" + std::to_string(statements_.size());
    PGresult* result = PQprepare(db_, name.c_str(), Numbered(sql).c_str(), 0, nullptr);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    std::string why = ok ? "" : Failure(result);
    PQclear(result);
    if (!ok) throw StorageError("cannot prepare a statement: " + why);
    // The returned reference stays valid when more statements are added, because std::map does not
    // move its elements.
    return statements_.emplace(std::string(sql), std::move(name)).first->second;
  }

  std::string Failure(const PGresult* result) const {
    const char* message = PQresultErrorMessage(result);
    // Falls back to the connection's own message when the result carries none, as when libpq could
    // not make a result at all.
    return FirstLine(message != nullptr && *message != '\0' ? message : PQerrorMessage(db_));
  }
  static bool IsConflict(const PGresult* result) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    // serialization_failure, deadlock_detected
    return state != nullptr && (std::string_view(state) == "40001" || std::string_view(state) == "40P01");
  }

 private:
  PGconn* db_ = nullptr;
  // Keyed by the SQL as the caller wrote it, with "?" placeholders. The transparent std::less<>
  // lets a string_view be looked up without making a string.
  std::map<std::string, std::string, std::less<>> statements_;
};

class PostgresTransaction final : public Transaction {
 public:
  PostgresTransaction(PostgresDatabase& owner, std::unique_ptr<PostgresDatabase::Connection> connection)
      : owner_(owner), connection_(std::move(connection)) {
    try {
      connection_->Execute("BEGIN ISOLATION LEVEL REPEATABLE READ");
    } catch (...) {
      // The destructor does not run after a throwing constructor, so the connection is given back
      // here; otherwise its place would stay counted in opened_.
      owner_.Return(std::move(connection_));
      throw;
    }
  }
  ~PostgresTransaction() override {
    // Also reached after a failed Query, so the aborted transaction is ended before the connection
    // goes back to the pool.
    if (!done_) {
      PGresult* result = PQexec(connection_->Handle(), "ROLLBACK");
      PQclear(result);
    }
    owner_.Return(std::move(connection_));
  }

  SqlRows Query(std::string_view sql, const SqlParameters& parameters) override {
    const std::string& name = connection_->Prepared(sql);
    // `values` holds only pointers, so `texts` keeps the printed numbers alive until the call, and
    // it has its full size from the start so that no string moves. An entry left as a null pointer
    // is sent as NULL.
    std::vector<std::string> texts(parameters.size());
    std::vector<const char*> values(parameters.size(), nullptr);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      if (const auto* number = std::get_if<std::int64_t>(&parameters[i])) {
        texts[i] = std::to_string(*number);
        values[i] = texts[i].c_str();
      } else if (const auto* text = std::get_if<std::string>(&parameters[i])) {
        values[i] = text->c_str();
      }
    }
    PGresult* result = PQexecPrepared(connection_->Handle(), name.c_str(), static_cast<int>(values.size()),
                                      values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string why = connection_->Failure(result);
      const bool conflict = PostgresDatabase::Connection::IsConflict(result);
      PQclear(result);
      if (conflict) throw RetryableConflict(why);
      throw StorageError(why);
    }
    // A statement that returns no rows, such as an INSERT without RETURNING, has no tuples and
    // gives an empty list.
    SqlRows rows;
    const int columns = PQnfields(result);
    for (int r = 0; r < PQntuples(result); ++r) {
      SqlRow row;
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, r, c)) {
          row.values.emplace_back(nullptr);
          continue;
        }
        std::string text(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c)));
        const Oid type = PQftype(result, c);
        // The results were asked for in text format, so a whole number arrives as digits and is
        // parsed; every other type stays text.
        if (type == kInt8 || type == kInt4 || type == kInt2) {
          row.values.emplace_back(static_cast<std::int64_t>(std::stoll(text)));
        } else {
          row.values.emplace_back(std::move(text));
        }
      }
      rows.push_back(std::move(row));
    }
    PQclear(result);
    return rows;
  }

  void Commit() override {
    // A COMMIT that fails has ended the transaction too: there is nothing left to roll back.
    done_ = true;
    connection_->Execute("COMMIT");
  }

 private:
  PostgresDatabase& owner_;
  std::unique_ptr<PostgresDatabase::Connection> connection_;
  bool done_ = false;
};

// The first connection is opened at once, so a bad address fails here with UnusableDatabase and
// not at the first request. A limit below 1 is raised to 1, so that Take can still replace a
// connection that broke.
PostgresDatabase::PostgresDatabase(std::string address, int connections)
    : address_(std::move(address)), maxConnections_(connections < 1 ? 1 : connections) {
  auto first = std::make_unique<Connection>(address_);
  const char* host = PQhost(first->Handle());
  description_ = std::string("postgresql ") + (host != nullptr ? host : "") + ":" + PQport(first->Handle()) +
                 "/" + PQdb(first->Handle());
  opened_ = 1;
  idle_.push_back(std::move(first));
}

// Defined here because destroying idle_ needs the complete Connection type, which the header only
// declares.
PostgresDatabase::~PostgresDatabase() = default;

std::unique_ptr<Transaction> PostgresDatabase::Begin() {
  return std::make_unique<PostgresTransaction>(*this, Take());
}

void PostgresDatabase::LockForMigration(Transaction& t) {
  // The lock lasts until the transaction ends, so another server waits here meanwhile. The table
  // must already exist.
  t.Query("LOCK TABLE schema_version IN ACCESS EXCLUSIVE MODE");
}

std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::Take() {
  std::unique_lock lock(mutex_);
  // With a limit of 2 and both connections in use, a third caller waits here until Return runs.
  freed_.wait(lock, [&] { return !idle_.empty() || opened_ < maxConnections_; });
  if (!idle_.empty()) {
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
  }
  // The place is counted before the lock is released, so that others cannot exceed the limit while
  // this caller connects, and a slow connect does not block the pool.
  ++opened_;
  lock.unlock();
  try {
    return std::make_unique<Connection>(address_);
  } catch (const std::exception& error) {
    // Gives the place back and wakes a waiter that can try it. The error becomes a StorageError,
    // because at this point only the request fails.
    std::lock_guard relock(mutex_);
    --opened_;
    freed_.notify_one();
    throw StorageError(error.what());
  }
}

void PostgresDatabase::Return(std::unique_ptr<Connection> connection) {
  std::lock_guard lock(mutex_);
  // A connection the database dropped (a restart) is replaced by a fresh one when next needed.
  if (connection->Broken()) {
    --opened_;
  } else {
    idle_.push_back(std::move(connection));
  }
  // Either way one waiter can go on: it finds an idle connection or a free place to open one.
  freed_.notify_one();
}

}  // namespace tabuleiro::server
