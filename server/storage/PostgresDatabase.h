#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/storage/Database.h"

namespace tabuleiro::server {

// PostgreSQL through libpq, for several servers sharing one database. A small pool of
// connections; every transaction runs at REPEATABLE READ, in which of two transactions that change
// the same row the second fails with RetryableConflict. Every check a request makes before a
// change (a balance, a stake, a challenge's state) reads the row it then changes, so requests of
// different servers never act on what another is changing; SERIALIZABLE would add conflicts from
// its coarse predicate locks on small tables without guarding anything more here.
class PostgresDatabase final : public Database {
 public:
  // `address` is a postgresql:// connection string. Throws UnusableDatabase when no connection
  // can be made.
  PostgresDatabase(std::string address, int connections);
  ~PostgresDatabase() override;

  std::unique_ptr<Transaction> Begin() override;
  std::string_view AutoIdType() const override { return "BIGSERIAL PRIMARY KEY"; }
  void LockForMigration(Transaction& t) override;
  std::string Describe() const override { return description_; }

  class Connection;

 private:
  friend class PostgresTransaction;
  std::unique_ptr<Connection> Take();
  void Return(std::unique_ptr<Connection> connection);

  std::string address_;
  std::string description_;  // without the password
  int maxConnections_;
  int opened_ = 0;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace tabuleiro::server
