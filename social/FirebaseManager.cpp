/*
 * Keeps the device reachable for push notices through routines that wait on the cloud service one
 * operation at a time. SetUp signs in, fetches the token, writes the record and then starts
 * WatchNotices, which polls for notices and passes them to ShowNotices. Renew deletes the token
 * and runs the same SetUp again. The flag autenticado, raised by the sign-in, decides whether a
 * language change may be written. Notices to a friend take another way: they are requested from
 * the back end through QueryManager.
 */
#include "social/FirebaseManager.h"

#include <nlohmann/json.hpp>

#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/cloud/Cloud.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

// The ordered JSON type keeps the order of insertion; the library's default type would sort the
// keys by name.
std::string UserFirebase::ToJson() const {
  nlohmann::ordered_json record;
  record["token"] = token;
  record["language"] = language;
  record["device"] = device;
  return record.dump();
}

FirebaseManager::~FirebaseManager() {
  // Only the registered manager clears the pointer, so destroying a second one leaves the first
  // reachable.
  if (instance == this) instance = nullptr;
}

void FirebaseManager::Awake() {
  if (instance == nullptr) instance = this;
}

void FirebaseManager::OnApplicationQuit() {
  if (cloud::Cloud* service = engine().services().cloud) service->Subscribe(kLostTopic);
}

void FirebaseManager::StartFirebase() {
  StartRoutine(SetUp(), "SetUp");
}

void FirebaseManager::RestartFirebase() {
  StartRoutine(Renew(), "Renew");
}

void FirebaseManager::SetLanguageDB(const std::string& id) {
  cloud::Cloud* service = engine().services().cloud;
  // Before the sign-in nothing is written, and nothing is lost by it: SetUp reads the current
  // language when it writes the record.
  if (service == nullptr || !autenticado) return;
  service->SetValue("users/" + id + "/language", engine().preferences().GetString(keys::kIdLanguage));
}

void FirebaseManager::UnSubscribeTopic(const std::string& topic) {
  if (cloud::Cloud* service = engine().services().cloud) service->Unsubscribe(topic);
}

engine::Routine FirebaseManager::SetUp() {
  cloud::Cloud* service = engine().services().cloud;
  if (service == nullptr) co_return;
  engine::Log& log = engine().log();
  log.Write("Init firebase...");
  // Both flags fall before the first wait, so during a renewal no language is written under the
  // old sign-in. A failed sign-in leaves both false; a failed token leaves autenticado true and
  // recordSent false.
  autenticado = false;
  recordSent = false;
  auto signIn = service->SignInAnonymously();
  co_await engine::WaitUntil{[p = signIn.get()] { return p->done; }};
  if (signIn->faulted) {
    log.Write("Cloud sign-in failed: " + signIn->error);
    co_return;
  }
  log.Write("User signed in successfully: " + signIn->displayName + " (" + signIn->userId + ")");
  autenticado = true;
  log.Write("Trying to Get token");
  auto token = service->GetToken();
  co_await engine::WaitUntil{[p = token.get()] { return p->done; }};
  if (token->faulted) {
    log.Write("Push token failed: " + token->error);
    co_return;
  }
  // The token lets anyone send notices to this device: it goes to the record, not to the log.
  log.Write("Token received");
  log.Write("Saving a user...");
  const preferences::Preferences& stored = engine().preferences();
  const UserFirebase user{token->result, stored.GetString(keys::kIdLanguage), kDevice};
  // The player id and language are read after the waits, so the record carries the values valid
  // now, not those from when the set-up began.
  service->SetRawJson("users/" + std::to_string(stored.GetInt(keys::kIdPlayer)), user.ToJson());
  recordSent = true;
  // A renewal comes through here again; without the stop, the loop of the earlier set-up would go
  // on polling beside the new one.
  StopRoutine("WatchNotices");
  StartRoutine(WatchNotices(), "WatchNotices");
}

// Runs until it is stopped by name. Each pause begins after the previous answer, so two requests
// never overlap, and a failed one is passed over until the next round.
engine::Routine FirebaseManager::WatchNotices() {
  cloud::Cloud* service = engine().services().cloud;
  while (true) {
    co_await engine::WaitForSecondsRealtime{kNoticePeriod};
    auto received = service->ReceiveNotices();
    co_await engine::WaitUntil{[p = received.get()] { return p->done; }};
    if (!received->faulted) ShowNotices(received->result);
  }
}

void FirebaseManager::ShowNotices(const std::string& notices) {
  // Parsing with exceptions turned off gives a discarded value for malformed text; that is not an
  // array, so the next line drops it.
  const nlohmann::json list = nlohmann::json::parse(notices, nullptr, false);
  if (!list.is_array()) return;
  auto text = [](const nlohmann::json& notice, const char* key) {
    return notice.contains(key) && notice[key].is_string() ? notice[key].get<std::string>() : std::string();
  };
  const std::string me = std::to_string(engine().preferences().GetInt(keys::kIdPlayer));
  for (const nlohmann::json& notice : list) {
    if (!notice.is_object()) continue;
    // The id must come as text: for player 42, "42" is accepted, while the number 42 or a missing
    // field reads as empty and is refused. The remaining notices are still handled.
    if (const std::string player = text(notice, "player"); player != me) {
      engine().log().Write("Push notice refused: it is for player " + player.substr(0, 20) + ", not " + me);
      continue;
    }
    lastNotice = text(notice, "title") + ": " + text(notice, "body");
    engine().log().Write("Push notice: " + lastNotice);
  }
}

void FirebaseManager::ConvidarAmigoWithNotif(const std::string& id) {
  QueryManager* query = QueryManager::Of(engine());
  if (query == nullptr) return;
  engine().log().Write("Enviando notificacao...");
  // The request runs on the QueryManager, and its callbacks hold `this`, so this manager must
  // still exist when the answer arrives. A failure is only logged.
  query->StartRoutine(
      query->PostToUrl(
          query->host() + "Zuvani/nuvi/SendNotification.php?functionName=ChallengeNotification",
          "ChallengeNotification",
          {{"idPlayer", id}, {"nomePlayer", engine().preferences().GetString(keys::kCompleteName)}},
          [this](const std::string& text) { engine().log().Write("Text: " + text); },
          QueryManager::OnFailure::Ignore,
          [this](const std::string& error) { engine().log().Write("Text error: " + error); }),
      "ChallengeNotification");
}

engine::Routine FirebaseManager::Renew() {
  cloud::Cloud* service = engine().services().cloud;
  if (service == nullptr) co_return;
  dataRead = false;
  engine().log().Write("Trying to Delete token");
  auto deleted = service->DeleteToken();
  co_await engine::WaitUntil{[p = deleted.get()] { return p->done; }};
  // Raised whether or not the deletion succeeded, so a caller polling Checkdata() is not kept
  // waiting by a failure.
  dataRead = true;
  // Awaited rather than started, so the lines below run only once the set-up has ended, be it
  // complete or cut short by a failure.
  co_await SetUp();
  engine().log().Write("Firebase restarted");
  engine().preferences().SetInt(keys::kFirebaseInitialized, 1);
}

}  // namespace tabuleiro
