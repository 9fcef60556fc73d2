#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/Http.h"

namespace tabuleiro::tests {

// One request the game sent through ScriptedHttp.
struct SentRequest {
  std::string method;  // "GET", "POST" or "UPLOAD"
  std::string url;
  std::string name;  // the request name: what follows "functionName=", or the last path part
  http::FormFields fields;
  http::Headers headers;
  std::string fileField, fileName, fileBytes;
  double sentAt = 0;  // the clock's value when it was sent

  std::string Field(const std::string& field) const;
};

// An HTTP client that never touches the network: each request is answered on the next Poll with
// what is scripted for its name (or left without an answer, as a dead server would), so tests of
// the back-end client run on the engine's virtual clocks, frame by frame.
class ScriptedHttp : public http::Http {
 public:
  // `clock` gives SentRequest::sentAt (for example the engine's real time).
  explicit ScriptedHttp(std::function<double()> clock = {});

  // Answers requests named `name` with `text`, or with an HTTP error for a status of 400 and more.
  void Answer(const std::string& name, std::string text, int status = 200);
  // Requests named `name` get no answer until Answer is called again for it.
  void Silence(const std::string& name);
  // The transport fails for every request (a server that is down), or works again.
  void SetDown(bool down) { down_ = down; }
  // Unscripted names get this answer (default: an HTTP 404).
  void AnswerOthers(std::optional<std::string> text) { others_ = std::move(text); }

  const std::vector<SentRequest>& Sent() const { return sent_; }
  std::vector<SentRequest> SentNamed(const std::string& name) const;
  std::size_t Count(const std::string& name) const { return SentNamed(name).size(); }
  void Clear() { sent_.clear(); }

  std::shared_ptr<http::WebRequest> Get(const std::string& url) override;
  std::shared_ptr<http::WebRequest> GetWithHeaders(const std::string& url,
                                                   const http::Headers& headers) override;
  std::shared_ptr<http::WebRequest> PostForm(const std::string& url, const http::FormFields& fields,
                                             const http::Headers& headers = {}) override;
  std::shared_ptr<http::WebRequest> Upload(const std::string& url, const http::FormFields& fields,
                                           const std::string& fileField, const std::string& fileName,
                                           const std::string& fileBytes,
                                           const http::Headers& headers = {}) override;
  void Poll() override;

  // Answer headers sent with every answer (for example an issued secret).
  http::Headers answerHeaders;

 private:
  struct Script {
    std::string text;
    int status = 200;
    bool silent = false;
  };
  std::shared_ptr<http::WebRequest> Send(SentRequest sent);

  std::function<double()> clock_;
  std::map<std::string, Script> scripts_;
  std::optional<std::string> others_;
  bool down_ = false;
  std::vector<SentRequest> sent_;
  std::vector<std::pair<std::string, std::shared_ptr<http::WebRequest>>> pending_;
};

}  // namespace tabuleiro::tests
