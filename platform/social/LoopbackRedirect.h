#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tabuleiro::social {

// Where the browser hands a desktop sign-in back: a listener on a free port of 127.0.0.1 that takes
// one request, answers the browser with a short page and keeps the request's query. Nothing blocks:
// Poll does the work that is ready.
class LoopbackRedirect {
 public:
  // Throws std::runtime_error when no port can be opened.
  LoopbackRedirect();
  ~LoopbackRedirect();
  LoopbackRedirect(const LoopbackRedirect&) = delete;
  LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

  // "http://127.0.0.1:PORT/signed-in"
  std::string Address() const;
  // The query of the redirect once it came ("code=...&state=..."); nullopt until then.
  std::optional<std::string> Poll();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tabuleiro::social
