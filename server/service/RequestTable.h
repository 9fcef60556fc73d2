#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "server/net/WebExchange.h"
#include "server/service/RequestContext.h"

namespace tabuleiro::server {

// The scripts below the back-end host, and the bot and learning service under its own path.
enum class Script { kRegistar, kDesafiar, kRanking, kUpload, kLearner, kNotification };

using RequestHandler = std::function<WebAnswer(RequestContext&)>;

// Every request the service answers, by script and request name.
class RequestTable {
 public:
  void Add(Script script, std::string name, RequestHandler handler) {
    handlers_[{script, std::move(name)}] = std::move(handler);
  }
  const RequestHandler* Find(Script script, std::string_view name) const {
    auto found = handlers_.find({script, std::string(name)});
    return found == handlers_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::pair<Script, std::string>, RequestHandler> handlers_;
};

// Each group of requests adds itself to the table.
void AddAccountRequests(RequestTable& table);    // registration, login, presence, update, news
void AddRecordRequests(RequestTable& table);     // game-mode records, coins, games played
void AddChallengeRequests(RequestTable& table);  // challenges and random matches
void AddRankingRequests(RequestTable& table);
void AddLearnerRequests(RequestTable& table);       // learning records and bots
void AddPictureRequests(RequestTable& table);       // upload
void AddChatRequests(RequestTable& table);          // chat phrase packs
void AddAdRewardRequests(RequestTable& table);      // the ads service's word on a watched video
void AddNotificationRequests(RequestTable& table);  // push notices of challenges

// What the ads service signs when it reports a watched video.
std::string AdRewardMessage(std::int64_t player, const std::string& view, const std::string& placement,
                            std::int64_t amount);

}  // namespace tabuleiro::server
