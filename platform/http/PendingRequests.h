#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/http/Http.h"

namespace tabuleiro::http {

// Web requests of a client whose answers are handled once they complete: Poll, once per frame
// after the HTTP client's own poll, runs the handler of each finished request.
class PendingRequests {
 public:
  using Handler = std::function<void(const WebRequest&)>;
  void Add(std::shared_ptr<WebRequest> request, Handler handler) {
    pending_.emplace_back(std::move(request), std::move(handler));
  }
  void Poll() {
    std::vector<std::pair<std::shared_ptr<WebRequest>, Handler>> finished;
    std::erase_if(pending_, [&finished](auto& entry) {
      if (!entry.first->done) return false;
      finished.push_back(std::move(entry));
      return true;
    });
    for (auto& [request, handler] : finished) handler(*request);
  }

 private:
  std::vector<std::pair<std::shared_ptr<WebRequest>, Handler>> pending_;
};

}  // namespace tabuleiro::http
