#include "server/service/RateLimiter.h"

#include <algorithm>

namespace tabuleiro::server {

bool RateLimiter::Allow(const std::string& key, double now) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(mutex_);
  auto refilled = [&](const Bucket& bucket) {
    // A clock set back refills nothing.
    const double seconds = std::max(0.0, now - bucket.last);
    return std::min(burst_, bucket.tokens + seconds * perSecond_);
  };
  if (buckets_.size() >= kMaxKeys) {
    std::erase_if(buckets_, [&](const auto& entry) { return refilled(entry.second) >= burst_; });
    // A flood of fresh keys (made-up secrets) must not grow the memory: start over.
    if (buckets_.size() >= kMaxKeys) buckets_.clear();
  }
  auto [found, added] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& bucket = found->second;
  bucket.tokens = refilled(bucket);
  bucket.last = now;
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

}  // namespace tabuleiro::server
