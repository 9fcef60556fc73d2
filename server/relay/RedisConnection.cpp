/*
 * Wraps a blocking hiredis connection: parses the address, connects, sends commands and copies
 * each answer into a RedisReply. hiredis reports failures through null pointers and error fields;
 * here they become RedisError, with the C objects freed on the way.
 */
#include "server/relay/RedisConnection.h"

#include <hiredis/hiredis.h>

#include <charconv>

namespace tabuleiro::server {

namespace {

// Copies the reply tree recursively and leaves the original to the caller to free. An error at any
// depth throws and drops what was converted so far.
RedisReply Convert(const redisReply& reply) {
  RedisReply converted;
  switch (reply.type) {
    case REDIS_REPLY_INTEGER:
      converted.kind = RedisReply::Kind::kInteger;
      converted.integer = reply.integer;
      break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
      converted.kind = RedisReply::Kind::kText;
      // Copied by length, since a reply may contain zero bytes.
      converted.text.assign(reply.str, reply.len);
      break;
    case REDIS_REPLY_ARRAY:
      converted.kind = RedisReply::Kind::kList;
      for (std::size_t i = 0; i < reply.elements; ++i) converted.list.push_back(Convert(*reply.element[i]));
      break;
    case REDIS_REPLY_ERROR:
      throw RedisError("redis: " + std::string(reply.str, reply.len));
    // Nil, and any type not listed above, stays kNil.
    default:
      break;
  }
  return converted;
}

}  // namespace

RedisAddress ParseRedisAddress(const std::string& url) {
  constexpr std::string_view kScheme = "redis://";
  if (!url.starts_with(kScheme)) throw RedisError("a Redis address is redis://HOST:PORT, not '" + url + "'");
  std::string rest = url.substr(kScheme.size());
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  RedisAddress address;
  const std::size_t colon = rest.rfind(':');
  address.host = rest.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string_view port = std::string_view(rest).substr(colon + 1);
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), address.port);
    // from_chars stops at the first character that is not a digit, so `end` must reach the end of
    // the text: "63x" is refused.
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || address.port < 1 ||
        address.port > 65535)
      throw RedisError("the port of the Redis address '" + url + "' is not a port");
  }
  // Credentials, paths and queries are refused rather than ignored.
  if (address.host.empty() || address.host.find_first_of("/@?") != std::string::npos)
    throw RedisError("a Redis address is redis://HOST:PORT, not '" + url + "'");
  return address;
}

RedisConnection::RedisConnection(const RedisAddress& address) {
  const timeval wait{5, 0};
  context_ = redisConnectWithTimeout(address.host.c_str(), address.port, wait);
  if (context_ == nullptr) throw RedisError("cannot reach Redis: out of memory");
  // A failed connect still returns a context. Its message is copied before the context is freed,
  // and it is freed here because the destructor does not run when a constructor throws.
  if (context_->err) {
    const std::string why = context_->errstr;
    redisFree(context_);
    context_ = nullptr;
    throw RedisError("cannot reach Redis at " + address.host + ":" + std::to_string(address.port) + ": " +
                     why);
  }
}

RedisConnection::~RedisConnection() {
  if (context_) redisFree(context_);
}

RedisReply RedisConnection::Command(const std::vector<std::string>& arguments) {
  // The pointers refer into `arguments`, which outlives the call; the lengths let an argument hold
  // spaces or zero bytes.
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& argument : arguments) {
    argv.push_back(argument.data());
    lengths.push_back(argument.size());
  }
  auto* reply = static_cast<redisReply*>(
      redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
  // After a null reply hiredis cannot use the context again, so the caller must make a new
  // RedisConnection.
  if (reply == nullptr) throw RedisError(std::string("lost the connection to Redis: ") + context_->errstr);
  // Convert may throw, and the reply has to be freed on that path too.
  try {
    RedisReply converted = Convert(*reply);
    freeReplyObject(reply);
    return converted;
  } catch (...) {
    freeReplyObject(reply);
    throw;
  }
}

}  // namespace tabuleiro::server
