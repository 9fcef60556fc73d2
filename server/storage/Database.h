#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tabuleiro::server {

// A value bound to a statement or read from a row: NULL, a whole number or text.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
using SqlParameters = std::vector<SqlValue>;

struct SqlRow {
  std::vector<SqlValue> values;

  bool IsNull(std::size_t column) const;
  // A NULL reads as 0 or ""; a text column that holds a number reads as that number.
  std::int64_t Int(std::size_t column) const;
  std::string Text(std::size_t column) const;
};
using SqlRows = std::vector<SqlRow>;

// The database could not do what was asked (busy past its timeout, a broken connection, a
// constraint): the request fails and its transaction is rolled back.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Another transaction changed what this one read; running the whole request again may succeed.
class RetryableConflict : public StorageError {
 public:
  using StorageError::StorageError;
};

// The database cannot be used at all (a corrupt file, a schema newer than this server): the
// server refuses to start.
class UnusableDatabase : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One transaction. Statements are written with "?" placeholders and always run as prepared
// statements with their parameters bound, never with values pasted into the text. Destroyed
// without Commit, it rolls back.
class Transaction {
 public:
  virtual ~Transaction() = default;
  virtual SqlRows Query(std::string_view sql, const SqlParameters& parameters = {}) = 0;
  virtual void Commit() = 0;
};

// A storage engine. Every engine takes the same statements; the few words in which their SQL
// differs are asked of the engine by the schema.
class Database {
 public:
  virtual ~Database() = default;
  // Begins a transaction that may write; waits for a free connection.
  virtual std::unique_ptr<Transaction> Begin() = 0;
  // The column type of an id the database numbers itself.
  virtual std::string_view AutoIdType() const = 0;
  // Makes concurrent schema migrations by several servers wait for each other (inside `t`).
  virtual void LockForMigration(Transaction& t) = 0;
  // Engine and place, for the start-up line ("sqlite DIR/backend.db").
  virtual std::string Describe() const = 0;
};

}  // namespace tabuleiro::server
