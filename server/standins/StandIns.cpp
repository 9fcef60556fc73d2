#include "server/standins/StandIns.h"

namespace tabuleiro::server {

// `clock` goes into two settings and so is copied both times; the reward key and the back-end call
// have one user each and are moved.
StandIns::StandIns(const std::filesystem::path& dataDir, std::function<std::int64_t()> clock,
                   std::string rewardKey, AdsStandIn::BackEndCall backEnd)
    : social_(dataDir / "social.json", {.clock = clock}),
      ads_({.rewardKey = std::move(rewardKey), .clock = clock}, std::move(backEnd)),
      cloud_(dataDir / "cloud.json") {}

std::optional<WebAnswer> StandIns::Handle(const WebRequest& request) {
  if (SocialStandIn::Serves(request.path)) return social_.Handle(request);
  if (AdsStandIn::Serves(request.path)) return ads_.Handle(request);
  if (CloudStandIn::Serves(request.path)) return cloud_.Handle(request);
  return std::nullopt;
}

}  // namespace tabuleiro::server
