#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "server/storage/Database.h"

struct sqlite3;

namespace tabuleiro::server {

// The default engine: one SQLite file in WAL mode, shared by a small pool of connections (one per
// request in flight). Writers take the file's write lock when their transaction begins, so two
// requests never interleave their changes. A file that is not a sound database is refused and
// left exactly as it was.
class SqliteDatabase final : public Database {
 public:
  // Throws UnusableDatabase when the file cannot be opened or fails its integrity check.
  SqliteDatabase(std::filesystem::path file, int connections);
  ~SqliteDatabase() override;

  std::unique_ptr<Transaction> Begin() override;
  std::string_view AutoIdType() const override { return "INTEGER PRIMARY KEY"; }
  void LockForMigration(Transaction&) override {}  // the write lock of every transaction does it
  std::string Describe() const override { return "sqlite " + file_.string(); }

  class Connection;

 private:
  friend class SqliteTransaction;
  std::unique_ptr<Connection> Take();
  void Return(std::unique_ptr<Connection> connection);

  std::filesystem::path file_;
  int maxConnections_;
  int opened_ = 0;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace tabuleiro::server
