/*
 * Plays the part of an HTTP client whose answers come from a table keyed by request name. Sending
 * only derives the name, logs the request and queues a handle; Poll later fills the handles in.
 * Scripts are looked up at Poll time, so an answer scripted after a request was sent still applies
 * to it. The log and the queue are separate, so clearing the log doesn't cancel what is waiting.
 */
#include "tests/support/ScriptedHttp.h"

#include <utility>

namespace tabuleiro::tests {

namespace {

// Tries the most specific form first: "/r.php?functionName=Foo&v=1" gives "Foo", "/r.php?Bar"
// gives "Bar" and "/a/b.php" gives "b.php".
std::string NameOf(const std::string& url) {
  if (const std::size_t at = url.find("functionName="); at != std::string::npos) {
    // 13 is the length of "functionName=". When no '&' follows, the huge count from npos makes
    // substr run to the end.
    const std::size_t start = at + 13;
    return url.substr(start, url.find('&', start) - start);
  }
  if (const std::size_t query = url.find('?'); query != std::string::npos) {
    return url.substr(query + 1);  // a bare query ("RegisterChatBuy")
  }
  return url.substr(url.find_last_of('/') + 1);
}

}  // namespace

std::string SentRequest::Field(const std::string& field) const {
  for (const auto& [key, value] : fields) {
    if (key == field) return value;
  }
  return {};
}

ScriptedHttp::ScriptedHttp(std::function<double()> clock) : clock_(std::move(clock)) {}

void ScriptedHttp::Answer(const std::string& name, std::string text, int status) {
  scripts_[name] = Script{std::move(text), status, false};
}

void ScriptedHttp::Silence(const std::string& name) {
  // The silent flag makes Poll keep the request waiting, so the 200 isn't used. A later Answer
  // replaces the whole entry and lets those requests finish.
  scripts_[name] = Script{{}, 200, true};
}

std::vector<SentRequest> ScriptedHttp::SentNamed(const std::string& name) const {
  std::vector<SentRequest> named;
  for (const SentRequest& sent : sent_) {
    if (sent.name == name) named.push_back(sent);
  }
  return named;
}

std::shared_ptr<http::WebRequest> ScriptedHttp::Get(const std::string& url) {
  return Send(SentRequest{.method = "GET", .url = url});
}

std::shared_ptr<http::WebRequest> ScriptedHttp::GetWithHeaders(const std::string& url,
                                                               const http::Headers& headers) {
  return Send(SentRequest{.method = "GET", .url = url, .headers = headers});
}

std::shared_ptr<http::WebRequest> ScriptedHttp::PostForm(const std::string& url,
                                                         const http::FormFields& fields,
                                                         const http::Headers& headers) {
  return Send(SentRequest{.method = "POST", .url = url, .fields = fields, .headers = headers});
}

std::shared_ptr<http::WebRequest> ScriptedHttp::Upload(const std::string& url, const http::FormFields& fields,
                                                       const std::string& fileField,
                                                       const std::string& fileName,
                                                       const std::string& fileBytes,
                                                       const http::Headers& headers) {
  return Send(SentRequest{.method = "UPLOAD",
                          .url = url,
                          .fields = fields,
                          .headers = headers,
                          .fileField = fileField,
                          .fileName = fileName,
                          .fileBytes = fileBytes});
}

std::shared_ptr<http::WebRequest> ScriptedHttp::Send(SentRequest sent) {
  sent.name = NameOf(sent.url);
  // Without a clock the time is 0; an empty std::function would throw if called.
  sent.sentAt = clock_ ? clock_() : 0;
  auto request = std::make_shared<http::WebRequest>();
  // The handle is shared between the caller and the queue, which is how Poll's writes become
  // visible to the caller.
  pending_.emplace_back(sent.name, request);
  sent_.push_back(std::move(sent));
  return request;
}

void ScriptedHttp::Poll() {
  std::vector<std::pair<std::string, std::shared_ptr<http::WebRequest>>> waiting;
  for (auto& [name, request] : pending_) {
    auto script = scripts_.find(name);
    // Checked before the scripts, so an outage also ends requests whose name is silenced.
    if (down_) {
      request->error = "Couldn't connect to server";
    } else if (script != scripts_.end() && script->second.silent) {
      // Kept for the next Poll with done still unset, so the caller sees a request in flight.
      waiting.emplace_back(name, request);
      continue;
    } else if (script == scripts_.end() && !others_) {
      request->status = 404;
      request->error = "HTTP 404";
    } else {
      // The fallback text takes Script's default status of 200. A name's own script wins over it.
      const Script answer = script != scripts_.end() ? script->second : Script{*others_};
      request->status = answer.status;
      // A 302 counts as ok and gets the answer headers; a 404 gets "HTTP 404" as its error and no
      // headers.
      request->ok = answer.status < 400;
      request->text = answer.text;  // a refusal's body too, as the real client keeps it
      if (request->ok) {
        request->headers = answerHeaders;
      } else {
        request->error = "HTTP " + std::to_string(answer.status);
      }
    }
    request->done = true;
  }
  // Only silenced requests stay queued; the finished ones live on in the callers' handles.
  pending_ = std::move(waiting);
}

}  // namespace tabuleiro::tests
