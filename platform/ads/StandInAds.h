#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ads/Ads.h"
#include "platform/http/Http.h"
#include "platform/http/PendingRequests.h"

namespace tabuleiro::ads {

// The ads service as tabuleiro-server's stand-in offers it, below `base` ("http://host/ads/").
// Readiness is refreshed in the background, one request at a time; answers must be small JSON.
class StandInAds final : public Ads {
 public:
  StandInAds(http::Http& http, std::string base) : http_(http), base_(std::move(base)) {}

  void Initialize(const std::string& gameId) override;
  bool IsInitialized() const override { return !gameId_.empty(); }
  bool IsReady(const std::string& placement) override;
  std::shared_ptr<AdShow> Show(const std::string& placement, int player) override;
  std::shared_ptr<AdEnd> End(const std::string& view, bool watchedToTheEnd) override;
  void Poll() override { pending_.Poll(); }

  // Makes the player's next video fail (the stand-in offers this on its own machine only).
  std::shared_ptr<AdEnd> FailNextVideo(int player);

 private:
  void Refresh();

  http::Http& http_;
  std::string base_;
  std::string gameId_;
  std::map<std::string, bool> ready_;
  bool refreshing_ = false;
  http::PendingRequests pending_;
};

}  // namespace tabuleiro::ads
