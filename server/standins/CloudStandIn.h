#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "server/net/WebExchange.h"

namespace tabuleiro::server {

// A stand-in for the cloud service, below "/cloud/": anonymous sign-in, a realtime database of JSON
// values by path (read with a GET, written with a POST of the JSON text in the field "value"), and push
// registration tokens with their topics. Kept in one JSON file (written new and renamed over the old one).
// Every call but the sign-in needs the caller's id token; a record under "users"/ID belongs to the user who
// wrote it first, and nobody else may change it.
class CloudStandIn {
 public:
  explicit CloudStandIn(std::filesystem::path dataFile);

  static bool Serves(std::string_view path) { return path.starts_with("/cloud/"); }
  WebAnswer Handle(const WebRequest& request);

  // The value at a path ("users/11/language"); null when there is none.
  nlohmann::json ValueAt(const std::string& path) const;
  // Queues a notice for the device whose push token the record "users"/`player` holds; false when
  // there is no such record or token. The device takes its notices with /cloud/push/receive.
  bool Notify(std::int64_t player, const std::string& title, const std::string& body);
  // The topics a registration token is subscribed to.
  std::set<std::string> TopicsOf(const std::string& pushToken) const;

 private:
  WebAnswer Database(const WebRequest& request, const std::string& uid, const std::string& path);
  void Save() const;  // with mutex_ held

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  nlohmann::json data_;  // {"users": {uid: token hash}, "db": {...}, "owners": {path: uid}, "push": {token:
                         // {uid, topics}}}
};

}  // namespace tabuleiro::server
