#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "server/standins/AdsStandIn.h"
#include "server/standins/CloudStandIn.h"
#include "server/standins/SocialStandIn.h"

namespace tabuleiro::server {

// The outside services the game talks to that tabuleiro-server stands in for, on the same HTTP
// address as the back end: the social network below "/social/", the ads service below "/ads/" and
// the cloud service below "/cloud/".
class StandIns {
 public:
  // The social network keeps its data in `dataDir`/social.json, the cloud service in cloud.json;
  // the ads service reports watched
  // videos to `backEnd`, signed with `rewardKey`.
  StandIns(const std::filesystem::path& dataDir, std::function<std::int64_t()> clock, std::string rewardKey,
           AdsStandIn::BackEndCall backEnd);

  // The answer when the request is for a stand-in; nullopt when it is the back end's.
  std::optional<WebAnswer> Handle(const WebRequest& request);

  SocialStandIn& social() { return social_; }
  AdsStandIn& ads() { return ads_; }
  CloudStandIn& cloud() { return cloud_; }

 private:
  SocialStandIn social_;
  AdsStandIn ads_;
  CloudStandIn cloud_;
};

}  // namespace tabuleiro::server
