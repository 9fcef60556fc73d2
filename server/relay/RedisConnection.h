#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace tabuleiro::server {

// What Redis answered: nothing, a number, a text (a status or a bulk string) or a list.
struct RedisReply {
  enum class Kind { kNil, kInteger, kText, kList };
  Kind kind = Kind::kNil;
  long long integer = 0;
  std::string text;
  std::vector<RedisReply> list;
};

// Redis could not be reached or answered with an error.
class RedisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a redis://HOST:PORT address points.
struct RedisAddress {
  std::string host;
  int port = 6379;
};
// Throws RedisError for an address that is not redis://HOST[:PORT].
RedisAddress ParseRedisAddress(const std::string& url);

// One blocking connection to Redis, for one thread at a time.
class RedisConnection {
 public:
  explicit RedisConnection(const RedisAddress& address);
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  // Runs one command, its arguments sent as they are (binary safe, never parsed).
  RedisReply Command(const std::vector<std::string>& arguments);

 private:
  redisContext* context_ = nullptr;
};

}  // namespace tabuleiro::server
