#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/storage/Database.h"

namespace tabuleiro::server {

// PostgreSQL through libpq, for several servers sharing one database. A small pool of
// connections; every transaction is SERIALIZABLE, so requests of different servers never
// interleave their changes, and one that loses a conflict fails with RetryableConflict.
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
