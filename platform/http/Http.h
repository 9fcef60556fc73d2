#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tabuleiro::http {

using FormFields = std::vector<std::pair<std::string, std::string>>;
// Header names and values; names of received headers are in lower case.
using Headers = std::vector<std::pair<std::string, std::string>>;

// One request in flight. The client fills it in on the main thread (inside Poll), so a routine can
// wait on `done` with WaitUntil.
struct WebRequest {
  bool done = false;
  bool ok = false;    // transport succeeded and the status was 2xx
  long status = 0;    // HTTP status, 0 when no answer came
  std::string error;  // why it failed, for the log
  std::string text;   // answer body (plain text; raw bytes for downloads)
  // The answer passed the client's size cap and its transfer was stopped: a broken or hostile
  // server, worth logging even where failures are otherwise not.
  bool tooLarge = false;
  Headers headers;  // answer headers, names in lower case

  // The value of the answer header `name` (lower case), empty when there is none.
  std::string Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
      if (key == name) return value;
    }
    return {};
  }
};

// The HTTP client the game's components use: non-blocking, driven from the frame loop.
class Http {
 public:
  virtual ~Http() = default;

  virtual std::shared_ptr<WebRequest> Get(const std::string& url) = 0;
  // A GET with `headers` (an authorization); a client that cannot send them fails the request.
  virtual std::shared_ptr<WebRequest> GetWithHeaders(const std::string& url, const Headers& headers) {
    (void)url;
    (void)headers;
    auto failed = std::make_shared<WebRequest>();
    failed->done = true;
    failed->error = "this HTTP client sends no headers with a GET";
    return failed;
  }
  // `headers` are sent with the request; a header whose name or value would break the request
  // (a line break, a colon in the name) fails it instead.
  virtual std::shared_ptr<WebRequest> PostForm(const std::string& url, const FormFields& fields,
                                               const Headers& headers = {}) = 0;
  // Multipart upload: the form fields plus one file part.
  virtual std::shared_ptr<WebRequest> Upload(const std::string& url, const FormFields& fields,
                                             const std::string& fileField, const std::string& fileName,
                                             const std::string& fileBytes, const Headers& headers = {}) = 0;
  // Advances transfers and completes finished requests; called once per frame on the main thread.
  virtual void Poll() = 0;
};

}  // namespace tabuleiro::http
