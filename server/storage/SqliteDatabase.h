#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "server/storage/Database.h"

struct sqlite3;

namespace tabuleiro::server {

// The default engine: one SQLite file in WAL mode, shared by a small pool of connections. Every
// transaction may write, and SQLite lets one write at a time: transactions of this process queue
// on a mutex (SQLite's own wait for its lock sleeps in steps of up to 100 ms), and take the file's
// write lock when they begin, so that another process cannot interleave its changes either. A
// file that is not a sound database is refused and left exactly as it was.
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
  std::mutex writeMutex_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace tabuleiro::server
