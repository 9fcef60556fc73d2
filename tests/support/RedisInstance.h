#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "tests/support/TempDir.h"

namespace tabuleiro::tests {

// A throw-away redis-server of Debian's redis-server package, on a spare port of 127.0.0.1 and
// keeping nothing on disk, stopped with the object.
class RedisInstance {
 public:
  // nullptr, with the reason in `why`, when no redis-server can be started here.
  static std::unique_ptr<RedisInstance> Start(std::string* why);
  ~RedisInstance();
  RedisInstance(const RedisInstance&) = delete;
  RedisInstance& operator=(const RedisInstance&) = delete;

  // Its redis:// address.
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

 private:
  RedisInstance() = default;

  TempDir dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace tabuleiro::tests
