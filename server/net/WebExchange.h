#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tabuleiro::server {

// One HTTP request as the service sees it, independent of the HTTP library.
struct WebRequest {
  std::string method;                                        // "GET", "POST", ...
  std::string path;                                          // the target before '?', as sent
  std::string query;                                         // after '?', empty when there is none
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  std::string peer;  // the client's address

  // The first value of a header (name in lower case), empty when it is missing.
  std::string Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (key == name) return value;
    }
    return {};
  }
};

struct WebAnswer {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;

  static WebAnswer Text(std::string text) { return {200, "text/plain; charset=utf-8", std::move(text), {}}; }
  static WebAnswer Error(int status, std::string why) {
    return {status, "text/plain; charset=utf-8", std::move(why), {}};
  }
};

}  // namespace tabuleiro::server
