#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tabuleiro::server {

// Token buckets by key (an address, a device): each key may make `burst` requests at once and
// `perSecond` a second after that. Kept in memory by each server for itself: a second server
// needs none of it, and a client spread over several servers gets at most their sum.
class RateLimiter {
 public:
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  // Takes one request's token for `key` at the time `now` (in seconds); false when its bucket is
  // empty. Always true when the limiter is off (perSecond 0).
  bool Allow(const std::string& key, double now);

 private:
  struct Bucket {
    double tokens;
    double last;
  };
  // Buckets that have filled up again say nothing; they are dropped when many keys have come.
  static constexpr std::size_t kMaxKeys = 100000;

  double perSecond_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace tabuleiro::server
