/*
 * Keeps users, a small JSON database and push tokens in one JSON document, data_, which is loaded
 * at the start and written back whole after a change. Handle gives out anonymous accounts without
 * a sign-in; for the other calls it finds the user from the bearer token, then passes database
 * paths to Database and answers the push calls itself. Notify finds a player's push token in the
 * database and leaves the notice in that token's inbox until it is fetched. mutex_ guards data_:
 * Save expects it to be held, while ValueAt and Database take it themselves.
 */
#include "server/standins/CloudStandIn.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "server/net/Form.h"
#include "server/service/DeviceSecret.h"
#include "server/standins/StandInPages.h"

namespace tabuleiro::server {

namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxValueBytes = 16 * 1024;
constexpr std::size_t kMaxDepth = 6;
constexpr std::size_t kMaxWaitingNotices = 50;

// The keys of a path, each of letters, digits, '-' and '_'; empty when the path is not one.
std::vector<std::string> Keys(const std::string& path) {
  // "users/7/token" gives three keys. A final slash is accepted, but an empty key, as in "a//b",
  // or a key over 64 characters makes the whole path invalid.
  std::vector<std::string> keys;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    std::string key = path.substr(start, end - start);
    start = end + 1;
    if (key.empty() || key.size() > 64) return {};
    for (char c : key) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return {};
    }
    keys.push_back(std::move(key));
  }
  return keys.size() > kMaxDepth ? std::vector<std::string>{} : keys;
}

WebAnswer Refused(int status, const std::string& why) {
  return JsonAnswer(json{{"error", why}}.dump(), status);
}

}  // namespace

CloudStandIn::CloudStandIn(std::filesystem::path dataFile) : file_(std::move(dataFile)) {
  // All four parts exist from here on, and the other methods index them without checking.
  data_ = {{"users", json::object()},
           {"db", json::object()},
           {"owners", json::object()},
           {"push", json::object()}};
  std::error_code error;
  if (!std::filesystem::exists(file_, error)) return;
  std::ifstream in(file_);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, a file that does not parse gives a value that is no object, so it fails
  // the check below. Throwing keeps a damaged file from being overwritten by a nearly empty one at
  // the next Save.
  json read = json::parse(text.str(), nullptr, false);
  for (const char* part : {"users", "db", "owners", "push"}) {
    if (!read.is_object() || !read.contains(part) || !read[part].is_object())
      throw std::runtime_error("the cloud stand-in's file " + file_.string() + " cannot be read");
  }
  data_ = std::move(read);
}

void CloudStandIn::Save() const {
  // The new text goes to a file beside the old one, which is replaced only by the rename; the
  // inner block closes the stream first.
  const std::filesystem::path fresh = file_.string() + ".new";
  {
    std::ofstream out(fresh, std::ios::trunc);
    out << data_.dump(1);
    if (!out) throw std::runtime_error("cannot write " + fresh.string());
  }
  std::filesystem::rename(fresh, file_);
}

json CloudStandIn::ValueAt(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const json* at = &data_["db"];
  for (const std::string& key : Keys(path)) {
    // contains comes first because [] on a const json needs an existing key. A missing key gives
    // JSON null; an empty key list gives all of db, so Database refuses such paths before it
    // calls.
    if (!at->is_object() || !at->contains(key)) return nullptr;
    at = &(*at)[key];
  }
  return *at;
}

bool CloudStandIn::Notify(std::int64_t player, const std::string& title, const std::string& body) {
  // ValueAt takes mutex_ itself, so it is called before the lock below.
  const json token = ValueAt("users/" + std::to_string(player) + "/token");
  std::lock_guard lock(mutex_);
  json& push = data_["push"];
  if (!token.is_string() || !push.contains(token.get<std::string>())) return false;
  json& inbox = push[token.get<std::string>()]["inbox"];
  if (!inbox.is_array()) inbox = json::array();
  inbox.push_back({{"player", std::to_string(player)}, {"title", title}, {"body", body}});
  // The 51st waiting notice pushes out the oldest.
  if (inbox.size() > kMaxWaitingNotices) inbox.erase(inbox.begin());
  Save();
  return true;
}

std::set<std::string> CloudStandIn::TopicsOf(const std::string& pushToken) const {
  std::lock_guard lock(mutex_);
  const json& push = data_["push"];
  if (!push.contains(pushToken)) return {};
  return push[pushToken]["topics"].get<std::set<std::string>>();
}

WebAnswer CloudStandIn::Handle(const WebRequest& request) {
  if (request.method != "POST" && request.method != "GET")
    return Refused(405, "not a method of the cloud service");
  if (request.path == "/cloud/auth/anonymous") {
    if (request.method != "POST") return Refused(405, "POST only");
    const std::string uid = RandomHex(14), token = RandomHex(32);
    std::lock_guard lock(mutex_);
    // Only the hash is kept; the token itself is in this answer and cannot be read back later.
    data_["users"][uid] = HashDeviceSecret(token);
    Save();
    return JsonAnswer(json{{"uid", uid}, {"idToken", token}, {"displayName", ""}}.dump());
  }
  // Everything else is a signed-in user's.
  const std::string authorization = request.Header("authorization");
  // Without a bearer token the hash stays empty and matches no user.
  const std::string hash =
      authorization.starts_with("Bearer ") ? HashDeviceSecret(authorization.substr(7, 128)) : "";
  // The search has a block of its own, so the lock is free again before Database takes it.
  std::string uid;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [user, tokenHash] : data_["users"].items()) {
      if (!hash.empty() && tokenHash == hash) uid = user;
    }
  }
  if (uid.empty()) return Refused(401, "sign in first");
  if (request.path.starts_with("/cloud/db/")) return Database(request, uid, request.path.substr(10));
  const auto form = Form::Parse(request.Header("content-type"), request.body);
  if (!form) return Refused(400, "the form cannot be read");
  std::lock_guard lock(mutex_);
  json& push = data_["push"];
  if (request.path == "/cloud/push/token") {
    if (form->Field("delete")) {
      const std::string token = form->Field("token").value_or("");
      // contains comes first, since [] on a json that is not const would add the unknown token.
      if (!push.contains(token) || push[token]["uid"] != uid) return Refused(404, "no such token of yours");
      push.erase(token);
    } else {
      const std::string token = RandomHex(32);
      push[token] = {{"uid", uid}, {"topics", json::array()}};
      Save();
      return JsonAnswer(json{{"token", token}}.dump());
    }
  } else if (request.path == "/cloud/push/receive") {
    const std::string token = form->Field("token").value_or("");
    if (!push.contains(token) || push[token]["uid"] != uid) return Refused(404, "no such token of yours");
    json notices = push[token].contains("inbox") ? push[token]["inbox"] : json::array();
    // Notices are handed out once: the inbox is emptied here, and saved only when there was
    // something in it.
    push[token]["inbox"] = json::array();
    if (!notices.empty()) Save();
    return JsonAnswer(json{{"notices", notices}}.dump());
  } else if (request.path == "/cloud/push/subscribe" || request.path == "/cloud/push/unsubscribe") {
    const std::string token = form->Field("token").value_or("");
    const std::string topic = form->Field("topic").value_or("");
    if (!push.contains(token) || push[token]["uid"] != uid) return Refused(404, "no such token of yours");
    if (Keys(topic).size() != 1) return Refused(400, "not a topic name");
    std::set<std::string> topics = push[token]["topics"].get<std::set<std::string>>();
    // The slash matters: "/cloud/push/unsubscribe" ends with "subscribe" too.
    if (request.path.ends_with("/subscribe")) {
      topics.insert(topic);
    } else {
      topics.erase(topic);
    }
    push[token]["topics"] = topics;
  } else {
    return Refused(404, "no such call");
  }
  Save();
  return JsonAnswer(R"({"ok":true})");
}

WebAnswer CloudStandIn::Database(const WebRequest& request, const std::string& uid, const std::string& path) {
  const std::vector<std::string> keys = Keys(path);
  if (keys.empty()) return Refused(400, "not a database path");
  if (request.method == "GET") return JsonAnswer(ValueAt(path).dump());
  if (request.method != "POST") return Refused(405, "GET or POST");
  const auto form = Form::Parse(request.Header("content-type"), request.body);
  // An unreadable form gives an empty text, which is not JSON and so ends in the 400 below.
  const std::string text = form ? form->Field("value").value_or("") : "";
  if (text.size() > kMaxValueBytes) return Refused(413, "the value is too large");
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) return Refused(400, "the value is not JSON");
  std::lock_guard lock(mutex_);
  // A user's record is its first writer's.
  if (keys.size() >= 2 && keys[0] == "users") {
    json& owners = data_["owners"];
    // For "users/7/token" the record is "users/7": the first user to write below it is entered as
    // its owner, and others get 403.
    const std::string record = keys[0] + "/" + keys[1];
    if (owners.contains(record) && owners[record] != uid) return Refused(403, "the record is another user's");
    owners[record] = uid;
  }
  json* at = &data_["db"];
  // Walks to the parent of the last key. [] adds a missing key as null and the next step turns it
  // into an object; a plain value in the way is replaced as well.
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    if (!at->is_object()) *at = json::object();
    at = &(*at)[keys[i]];
  }
  if (!at->is_object()) *at = json::object();
  (*at)[keys.back()] = std::move(value);
  Save();
  return JsonAnswer(R"({"ok":true})");
}

}  // namespace tabuleiro::server
