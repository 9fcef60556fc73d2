/*
 * Runs a real HTTP server on the loopback address for tests of HTTP clients. Each GET or POST is
 * first recorded, then kept waiting while its target is held, and at last given the scripted
 * answer, or 404 when none fits. The test's thread scripts answers and reads the records while the
 * server's threads handle requests, so both sides meet in one State under its mutex. Endless
 * answers are sent after the handler has let go of that lock and rely on atomics instead.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tabuleiro::tests {

namespace {

struct ScriptedAnswer {
  std::string text;
  int status = 200;
  bool endless = false;
  std::chrono::milliseconds pause{};
};

constexpr std::size_t kEndlessBlock = 64 * 1024;

// Splits at "&" and at the first "=" before decoding, so escaped marks inside a value survive.
// "a=1+2&&b" gives a with "1 2" and b with an empty value: the empty pair is skipped and the plus
// becomes a space.
http::FormFields ParseUrlEncoded(const std::string& body) {
  http::FormFields fields;
  size_t start = 0;
  while (start < body.size()) {
    // Without a further "&", find returns npos and min turns it into the body's length; start then
    // passes the end and the loop stops.
    size_t end = std::min(body.find('&', start), body.size());
    std::string pair = body.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    size_t equals = pair.find('=');
    std::string name = pair.substr(0, equals);
    std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
    fields.emplace_back(httplib::detail::decode_url(name, true), httplib::detail::decode_url(value, true));
  }
  return fields;
}

RecordedRequest Record(const httplib::Request& request) {
  RecordedRequest recorded;
  recorded.method = request.method;
  recorded.path = request.path;
  if (size_t mark = request.target.find('?'); mark != std::string::npos) {
    recorded.query = request.target.substr(mark + 1);
  }
  recorded.contentType = request.get_header_value("Content-Type");
  for (const auto& [name, value] : request.headers) recorded.headers.emplace_back(name, value);
  recorded.body = request.body;
  if (recorded.contentType.starts_with("application/x-www-form-urlencoded")) {
    recorded.form = ParseUrlEncoded(request.body);
  }
  for (const auto& [name, part] : request.files) {
    // In a multipart body, a part without a file name is an ordinary field and joins the form; the
    // others are kept as uploads.
    if (part.filename.empty()) {
      recorded.form.emplace_back(name, part.content);
    } else {
      recorded.uploads.push_back({name, part.filename, part.content});
    }
  }
  return recorded;
}

}  // namespace

// Gives the first field of that name. A missing field and an empty one both come back as an empty
// string.
std::string RecordedRequest::Field(const std::string& name) const {
  for (const auto& field : form) {
    if (field.first == name) return field.second;
  }
  return "";
}

struct LoopbackHttpServer::State {
  httplib::Server server;
  std::thread thread;
  std::atomic<bool> loopEnded = false;
  std::atomic<bool> stopped = false;  // for endless answers, which run outside the lock
  std::atomic<std::size_t> endlessBytes = 0;
  int port = -1;

  mutable std::mutex mutex;
  std::condition_variable released;
  std::vector<RecordedRequest> requests;
  std::map<std::string, ScriptedAnswer> answers;
  std::vector<std::string> held;
  bool stopping = false;

  // The scripted answer for the request, by path and query first, then by path.
  const ScriptedAnswer* FindAnswer(const RecordedRequest& request) const {
    if (!request.query.empty()) {
      auto exact = answers.find(request.path + "?" + request.query);
      if (exact != answers.end()) return &exact->second;
    }
    auto byPath = answers.find(request.path);
    return byPath == answers.end() ? nullptr : &byPath->second;
  }

  bool IsHeld(const RecordedRequest& request) const {
    for (const auto& target : held) {
      if (target == request.path || target == request.path + "?" + request.query) return true;
    }
    return false;
  }

  void Handle(const httplib::Request& httpRequest, httplib::Response& response) {
    RecordedRequest request = Record(httpRequest);
    std::unique_lock lock(mutex);
    // Recorded before the wait, so a test can see that a held request has arrived while its client
    // is still without an answer.
    requests.push_back(request);
    // Waiting lets go of the lock, so other requests and the test can go on. The answer is looked
    // up after the release and may therefore be scripted while the request is held.
    released.wait(lock, [&] { return stopping || !IsHeld(request); });
    if (stopping) {
      response.status = 503;
      return;
    }
    const ScriptedAnswer* answer = FindAnswer(request);
    if (answer == nullptr) {
      response.status = 404;
      response.set_content("no answer scripted for " + httpRequest.target, "text/plain");
      return;
    }
    response.status = answer->status;
    if (answer->endless) {
      // The provider runs after this method has returned and unlocked, so the pause is copied into
      // it; a pointer into the answers could by then see a changed entry.
      response.set_content_provider("text/plain",
                                    [this, pause = answer->pause](size_t, httplib::DataSink& sink) {
                                      const std::string block(kEndlessBlock, 'x');
                                      while (!stopped && sink.is_writable()) {
                                        if (!sink.write(block.data(), block.size())) return false;
                                        // Counted after the write has succeeded, so a block that
                                        // failed is left out.
                                        endlessBytes += block.size();
                                        if (pause.count() > 0) std::this_thread::sleep_for(pause);
                                      }
                                      return false;
                                    });
      return;
    }
    response.set_content(answer->text, "text/plain");
  }
};

LoopbackHttpServer::LoopbackHttpServer() : state_(std::make_unique<State>()) {
  auto handler = [state = state_.get()](const httplib::Request& request, httplib::Response& response) {
    state->Handle(request, response);
  };
  state_->server.Get(".*", handler);
  state_->server.Post(".*", handler);
  // Binding comes before the thread starts, so the port is known, and a failure thrown, before
  // there is a thread to join.
  state_->port = state_->server.bind_to_any_port("127.0.0.1");
  if (state_->port < 0) throw std::runtime_error("the loopback HTTP server could not bind a port");
  state_->thread = std::thread([state = state_.get()] {
    state->server.listen_after_bind();
    state->loopEnded = true;
  });
  // stop() only reaches a loop that has begun, so a server destroyed at once must wait for it.
  while (!state_->server.is_running() && !state_->loopEnded) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The flag is set under the lock so that a held request cannot miss it between its check and its
// sleep. Both flags come before stop and join: held requests then wake and answer 503, and endless
// answers leave their loop, which lets the server's thread finish.
LoopbackHttpServer::~LoopbackHttpServer() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->stopped = true;
  state_->released.notify_all();
  state_->server.stop();
  state_->thread.join();
}

int LoopbackHttpServer::Port() const {
  return state_->port;
}

std::string LoopbackHttpServer::Url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(state_->port) + target;
}

// Scripting a target again replaces its earlier answer. An answer for "/a" also serves "/a?x=1",
// unless that full target has one of its own.
void LoopbackHttpServer::Answer(const std::string& target, std::string text, int status) {
  std::lock_guard lock(state_->mutex);
  state_->answers[target] = {std::move(text), status};
}

void LoopbackHttpServer::AnswerEndlessly(const std::string& target, std::chrono::milliseconds pause) {
  std::lock_guard lock(state_->mutex);
  state_->answers[target] = {"", 200, true, pause};
}

std::size_t LoopbackHttpServer::EndlessBytesSent() const {
  return state_->endlessBytes;
}

// Holds requests that reach the check from now on, by path with any query or by the exact path and
// query. Release lifts every hold at once.
void LoopbackHttpServer::Hold(const std::string& target) {
  std::lock_guard lock(state_->mutex);
  state_->held.push_back(target);
}

void LoopbackHttpServer::Release() {
  {
    std::lock_guard lock(state_->mutex);
    state_->held.clear();
  }
  state_->released.notify_all();
}

// Returns a copy made under the lock, so the caller can read it while new requests arrive.
std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::size_t LoopbackHttpServer::RequestCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests.size();
}

}  // namespace tabuleiro::tests
