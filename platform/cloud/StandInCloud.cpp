/*
 * Carries out sign-in, database writes and push calls as form posts, and reports each through a
 * CloudTask that the request's callback completes. Signing in stores the id token that
 * Authorization puts on the later requests, and GetToken stores the push token that the notice and
 * topic calls send. Both are held only in memory, so callers should wait for the sign-in and then
 * the token before using what depends on them.
 */
#include "platform/cloud/StandInCloud.h"

#include <nlohmann/json.hpp>

namespace tabuleiro::cloud {

namespace {

using json = nlohmann::json;
constexpr std::size_t kAnswerLimit = 16 * 1024;

// The answer's object, or null for a failed, long or unreadable one (with the reason in `task`).
json Answered(const http::WebRequest& answer, CloudTask& task) {
  // Set on failure too, so a routine waiting on the task always gets past its wait.
  task.done = true;
  json parsed = answer.text.size() > kAnswerLimit ? json() : json::parse(answer.text, nullptr, false);
  // An HTTP failure counts as a fault even with a readable body; that body is then used only for
  // its `error` text.
  if (!answer.ok || !parsed.is_object()) {
    task.faulted = true;
    task.error = parsed.is_object() && parsed.contains("error") && parsed["error"].is_string()
                     ? parsed["error"].get<std::string>()
                     : (answer.error.empty() ? "the cloud service's answer cannot be read" : answer.error);
    return json();
  }
  return parsed;
}

}  // namespace

std::shared_ptr<CloudTask> StandInCloud::SignInAnonymously() {
  auto task = std::make_shared<CloudTask>();
  pending_.Add(http_.PostForm(base_ + "auth/anonymous", {}), [this, task](const http::WebRequest& answer) {
    const json user = Answered(answer, *task);
    if (task->faulted) return;
    // Both fields are checked before anything is stored, so a faulty answer leaves the previous id
    // token in place.
    if (!user.contains("uid") || !user["uid"].is_string() || !user.contains("idToken") ||
        !user["idToken"].is_string()) {
      task->faulted = true;
      task->error = "no user in the sign-in's answer";
      return;
    }
    idToken_ = user["idToken"];
    task->userId = user["uid"];
    task->displayName = user.value("displayName", "");
  });
  return task;
}

std::shared_ptr<CloudTask> StandInCloud::Send(const std::string& path, const http::FormFields& fields) {
  auto task = std::make_shared<CloudTask>();
  // Only success or failure reaches the task here; calls that need data from the answer post their
  // own request instead.
  pending_.Add(http_.PostForm(base_ + path, fields, Authorization()),
               [task](const http::WebRequest& answer) { Answered(answer, *task); });
  return task;
}

void StandInCloud::SetValue(const std::string& path, const std::string& value) {
  // Dumping through json adds quotes and escapes: the text 5 is sent as "5" and stays a string.
  Send("db/" + path, {{"value", json(value).dump()}});
}

void StandInCloud::SetRawJson(const std::string& path, const std::string& text) {
  // Sent exactly as given, so the caller must supply valid JSON; here the text 5 means a number.
  Send("db/" + path, {{"value", text}});
}

std::shared_ptr<CloudTask> StandInCloud::GetToken() {
  auto task = std::make_shared<CloudTask>();
  pending_.Add(http_.PostForm(base_ + "push/token", {}, Authorization()),
               [this, task](const http::WebRequest& answer) {
                 const json token = Answered(answer, *task);
                 if (task->faulted) return;
                 pushToken_ = token.value("token", "");
                 task->result = pushToken_;
               });
  return task;
}

std::shared_ptr<CloudTask> StandInCloud::DeleteToken() {
  // The token is copied into the fields before it is cleared; in the other order an empty one
  // would be sent. It is forgotten locally even if the request fails.
  auto task = Send("push/token", {{"token", pushToken_}, {"delete", "1"}});
  pushToken_.clear();
  return task;
}

std::shared_ptr<CloudTask> StandInCloud::ReceiveNotices() {
  auto task = std::make_shared<CloudTask>();
  pending_.Add(http_.PostForm(base_ + "push/receive", {{"token", pushToken_}}, Authorization()),
               [task](const http::WebRequest& answer) {
                 const json received = Answered(answer, *task);
                 if (task->faulted) return;
                 // An empty list is a good answer and gives "[]"; only a missing or non-list value
                 // is a fault.
                 if (!received.contains("notices") || !received["notices"].is_array()) {
                   task->faulted = true;
                   task->error = "no notices in the answer";
                   return;
                 }
                 task->result = received["notices"].dump();
               });
  return task;
}

void StandInCloud::Subscribe(const std::string& topic) {
  Send("push/subscribe", {{"token", pushToken_}, {"topic", topic}});
}

void StandInCloud::Unsubscribe(const std::string& topic) {
  Send("push/unsubscribe", {{"token", pushToken_}, {"topic", topic}});
}

}  // namespace tabuleiro::cloud
