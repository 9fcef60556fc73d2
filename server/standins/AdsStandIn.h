#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "server/net/WebExchange.h"

namespace tabuleiro::server {

struct AdsSettings {
  std::string gameId = "tabuleiro";
  double videoSeconds = 5;  // how long the game shows a video
  // The key it signs its reports to the back end with (the back end's adRewardKey).
  std::string rewardKey;
  std::function<std::int64_t()> clock;  // seconds since the epoch
};

// A stand-in for the advertising service, below "/ads/": which placements have a video (or the
// banner) ready, a video shown to a player that ends finished, skipped or failed, and a page that
// turns placements on and off and makes a player's next video fail. When a rewarded video is
// finished it tells the back end so itself, server to server, signed with the key the two share:
// the game's word alone pays nothing.
class AdsStandIn {
 public:
  using BackEndCall = std::function<WebAnswer(const WebRequest&)>;
  // The placements and whether each pays when watched to its end.
  static const std::map<std::string, bool>& Placements();

  AdsStandIn(AdsSettings settings, BackEndCall backEnd);

  static bool Serves(std::string_view path) { return path.starts_with("/ads/") || path == "/ads"; }
  WebAnswer Handle(const WebRequest& request);

 private:
  struct View {
    std::int64_t player = 0;
    std::string placement;
    std::int64_t started = 0;
  };

  WebAnswer Show(const std::string& placement, std::int64_t player);
  WebAnswer End(const std::string& viewId, bool finished);
  WebAnswer Page() const;
  // Whether the back end took the report.
  bool ReportReward(const std::string& viewId, const View& view);

  AdsSettings settings_;
  BackEndCall backEnd_;
  mutable std::mutex mutex_;
  std::map<std::string, bool> ready_;
  std::set<std::int64_t> failNext_;  // players whose next video fails
  std::map<std::string, View> views_;
};

}  // namespace tabuleiro::server
