#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/Http.h"

namespace tabuleiro::tests {

struct RecordedUpload {
  std::string field;
  std::string fileName;
  std::string bytes;
};

// One request as the server received it.
struct RecordedRequest {
  std::string method;
  std::string path;   // without the query
  std::string query;  // the raw query after '?', empty when there is none
  std::string contentType;
  http::Headers headers;  // as received
  std::string body;
  http::FormFields form;  // fields of a url-encoded or multipart body, decoded
  std::vector<RecordedUpload> uploads;

  // The first value of the form field, empty when it is missing.
  std::string Field(const std::string& name) const;
};

// An HTTP server on 127.0.0.1 and a free port, serving from a background thread until it is
// destroyed. It records every request and answers with the plain text (or status) scripted for
// its target; unscripted targets get 404.
class LoopbackHttpServer {
 public:
  LoopbackHttpServer();  // throws std::runtime_error when no port can be bound
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const;
  // "http://127.0.0.1:<port>" followed by `target`, which starts with '/'.
  std::string Url(const std::string& target = "/") const;

  // Scripts the answer for a path ("/a/b.php") or a path with its exact query
  // ("/a/b.php?functionName=X"); a scripted query wins over its bare path.
  void Answer(const std::string& target, std::string text, int status = 200);
  // Scripts a 200 answer to `target` with no length whose bytes never end: a block every `pause`
  // until the client hangs up or the server stops.
  void AnswerEndlessly(const std::string& target, std::chrono::milliseconds pause = {});
  // Bytes sent so far in endless answers.
  std::size_t EndlessBytesSent() const;
  // Requests to `target` (same matching as Answer) are recorded at once but answered only after
  // Release, or dropped when the server stops.
  void Hold(const std::string& target);
  void Release();

  std::vector<RecordedRequest> Requests() const;
  std::size_t RequestCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tabuleiro::tests
