/*
 * Turns a web request into an answer: rate limits come first, then the fixed paths, share pages
 * and pictures, and what remains goes to a script's handler. Handle picks the route, Run checks
 * the form and repeats RunOnce when the database reports a conflict, and RunOnce gives the handler
 * one transaction, committed only when the answer's status is below 400. The handler table is
 * filled in the constructor and only read afterwards. The relay's two questions, DeviceHoldsPlayer
 * and RoomKeptFor, bypass this path with transactions of their own and let nobody in when storage
 * fails.
 */
#include "server/service/BackEnd.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <random>
#include <thread>

#include "server/service/ChallengeRooms.h"
#include "server/service/DevicePlayers.h"
#include "server/service/DeviceSecret.h"
#include "server/service/PictureFiles.h"
#include "server/service/Refusal.h"
#include "server/service/SharePages.h"

namespace tabuleiro::server {

namespace {

constexpr std::string_view kScriptFolder = "/Zuvani/nuvi/";
constexpr std::string_view kPictureFolder = "/Zuvani/nuvi/images/";
constexpr std::string_view kUrlScript = "/Zuvani/GetUrl";

std::optional<Script> ScriptOf(std::string_view file) {
  if (file == "Registar.php") return Script::kRegistar;
  if (file == "desafiar.php") return Script::kDesafiar;
  if (file == "ranking.php") return Script::kRanking;
  if (file == "upload.php") return Script::kUpload;
  if (file == "AILearner.php") return Script::kLearner;
  if (file == "SendNotification.php") return Script::kNotification;
  return std::nullopt;
}

// "functionName=X", or a bare name ("?RegisterChatBuy") for the requests sent that way.
std::string RequestName(std::string_view query) {
  Form form = Form::FromQuery(query);
  if (auto name = form.Field("functionName")) return *name;
  // A bare name parses as a field with an empty value, and so does "a="; searching the query for
  // "a=" tells them apart, so "a=&RegisterChatBuy" yields RegisterChatBuy.
  for (const auto& [name, value] : form.Fields()) {
    if (!name.empty() && value.empty() && query.find(name + "=") == std::string_view::npos) return name;
  }
  return {};
}

// The limit must be at least 1, as the distribution includes both of its ends. Each thread has its
// own generator, so no lock is needed.
int RandomBelow(int limit) {
  thread_local std::minstd_rand generator(std::random_device{}());
  return std::uniform_int_distribution<int>(0, limit - 1)(generator);
}

}  // namespace

// The limiters read settings_ because the parameter has already been moved from; settings_ must
// therefore stay declared before them in the class.
BackEnd::BackEnd(Database& database, ServiceSettings settings)
    : database_(database),
      settings_(std::move(settings)),
      byAddress_(settings_.requestsPerAddress, 2 * settings_.requestsPerAddress),
      // A device's loops ask about once a second; a login starts a handful of requests at once.
      byDevice_(settings_.requestsPerAddress / 5, 2 * settings_.requestsPerAddress / 5),
      // Logins: a household or a classroom behind one address, not a search for others' accounts.
      registrations_(settings_.requestsPerAddress / 200, 3 * settings_.requestsPerAddress / 10) {
  AddAccountRequests(table_);
  AddRecordRequests(table_);
  AddChallengeRequests(table_);
  AddRankingRequests(table_);
  AddLearnerRequests(table_);
  AddPictureRequests(table_);
  AddChatRequests(table_);
  AddAdRewardRequests(table_);
  AddNotificationRequests(table_);
}

bool BackEnd::OverLimit(const WebRequest& request, std::string_view name) {
  const auto now = static_cast<double>(settings_.clock());
  if (!byAddress_.Allow(request.peer, now)) return true;
  if (const std::string secret = request.Header(kSecretHeader); !secret.empty()) {
    // The limiter's key is a hash of at most 128 characters, so a long header cannot make the
    // hashing expensive and the secret itself is not used as a key.
    if (!byDevice_.Allow(HashDeviceSecret(secret.substr(0, 128)), now)) return true;
  }
  const bool registration = name == "RegisterUser" || name == "RegisterAnonim";
  // The order of the operands matters: other requests must not use up the registration allowance.
  return registration && !registrations_.Allow(request.peer, now);
}

WebAnswer BackEnd::Handle(const WebRequest& request) {
  const std::string_view path = request.path;
  const std::string name = path.ends_with("/upload.php") ? "upload" : RequestName(request.query);
  if (OverLimit(request, name)) return WebAnswer::Error(429, "too many requests");
  if (path == kUrlScript) return WebAnswer::Text("your");  // the registration script stays where it is
  if (auto page = SharePage(settings_, request)) return std::move(*page);
  // The picture folder lies inside the script folder, so it has to be tested first; otherwise a
  // picture's path would end as an unknown script.
  if (path.starts_with(kPictureFolder)) {
    if (request.method != "GET") return WebAnswer::Error(405, "pictures are read only");
    return ServePicture(settings_, path.substr(kPictureFolder.size()));
  }
  if (!path.starts_with(kScriptFolder)) return WebAnswer::Error(404, "no such script");
  auto script = ScriptOf(path.substr(kScriptFolder.size()));
  if (!script) return WebAnswer::Error(404, "no such script");
  if (request.method != "GET" && request.method != "POST") return WebAnswer::Error(405, "GET or POST only");
  return Run(*script, name, request);
}

bool BackEnd::DeviceHoldsPlayer(std::string_view secret, std::string_view playerId) const {
  std::int64_t player = 0;
  // Parsing stops at the first character that is not a digit without reporting an error: "12x"
  // gives 12, and only the comparison of `end` rejects it.
  const auto [end, error] = std::from_chars(playerId.data(), playerId.data() + playerId.size(), player);
  // Written as the game writes it: decimal, no sign, no leading zero.
  if (playerId.empty() || playerId[0] == '0' || error != std::errc() ||
      end != playerId.data() + playerId.size() || player < 1)
    return false;
  try {
    auto transaction = database_.Begin();
    const auto device = DeviceOfSecret(*transaction, secret);
    // The qualifier is needed because the member function of the same name hides the free one.
    return device && server::DeviceHoldsPlayer(*transaction, *device, player);
  } catch (const StorageError&) {
    return false;
  }
}

std::optional<std::vector<std::string>> BackEnd::RoomKeptFor(std::string_view room) const {
  if (!room.starts_with(kChallengeRoomPrefix)) return std::nullopt;
  std::vector<std::string> players;
  try {
    auto transaction = database_.Begin();
    for (const std::int64_t player : PlayersOfChallengeRoom(*transaction, room))
      players.push_back(std::to_string(player));
  } catch (const StorageError&) {
    // An empty list closes the room to everyone, whereas nullopt would open it to everyone.
    players.clear();
  }
  return players;
}

WebAnswer BackEnd::Run(Script script, const std::string& name, const WebRequest& request) const {
  const RequestHandler* handler = table_.Find(script, name);
  if (handler == nullptr) return WebAnswer::Error(404, "no such request");
  auto form = Form::Parse(request.Header("content-type"), request.body);
  if (!form) return WebAnswer::Error(400, "the form cannot be read");
  if (form->Fields().size() + form->Files().size() > kMaxFields)
    return WebAnswer::Error(400, "too many fields");
  // Uploaded files count towards the number of fields above but are not measured here.
  for (const auto& [field, value] : form->Fields()) {
    if (field.size() > 64 || value.size() > kMaxFieldBytes)
      return WebAnswer::Error(400, "a field is too long");
  }
  // A request that lost a conflict with another server's runs again from the start.
  for (int attempt = 1;; ++attempt) {
    try {
      return RunOnce(*handler, *form, request);
    } catch (const Refusal& refusal) {
      return WebAnswer::Error(refusal.Status(), refusal.what());
    } catch (const RetryableConflict&) {
      // Conflict 1 waits less than 500 << 1 = 1000 microseconds, conflict 7 and later ones less
      // than 64000; the tenth is answered without another wait.
      if (attempt == kAttempts) return WebAnswer::Error(503, "the database is busy");
      // Requests that collided start again at different moments rather than collide again: a
      // random wait in a window that doubles with each attempt, up to 64 ms.
      std::this_thread::sleep_for(std::chrono::microseconds(RandomBelow(500 << std::min(attempt, 7))));
    } catch (const StorageError&) {
      return WebAnswer::Error(503, "the database is busy or unavailable");
    }
  }
}

WebAnswer BackEnd::RunOnce(const RequestHandler& handler, const Form& form, const WebRequest& request) const {
  auto transaction = database_.Begin();
  RequestContext context(request, form, *transaction, settings_);
  try {
    WebAnswer answer = handler(context);
    if (answer.status >= 400) {
      // Returning without Commit drops the database writes; the undo steps are for what the
      // handler did outside the transaction.
      for (auto& undo : context.onRollback) undo();
      return answer;
    }
    // Headers gathered by the handler go out only with a successful answer, so a new device's
    // secret is not sent when its row is not kept.
    answer.headers.insert(answer.headers.end(), context.answerHeaders.begin(), context.answerHeaders.end());
    // Commit stays inside the try so that a conflict found only now also runs the undo steps
    // before Run tries again.
    transaction->Commit();
    return answer;
  } catch (...) {
    for (auto& undo : context.onRollback) undo();
    throw;
  }
}

}  // namespace tabuleiro::server
