#pragma once

#include <memory>
#include <string>

#include "tests/support/TempDir.h"

namespace tabuleiro::tests {

// A throw-away PostgreSQL cluster of Debian's postgresql package, in a temporary folder and on a
// spare port of 127.0.0.1, stopped and removed with the object.
class PostgresCluster {
 public:
  // nullptr, with the reason in `why`, when no cluster can be started here.
  static std::unique_ptr<PostgresCluster> Start(std::string* why);
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // The postgresql:// address of its database.
  std::string Url() const;

 private:
  PostgresCluster() = default;

  TempDir dir_;
  std::string binDir_;
  int port_ = 0;
  bool running_ = false;
};

}  // namespace tabuleiro::tests
