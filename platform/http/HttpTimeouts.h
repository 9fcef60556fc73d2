#pragma once

#include <chrono>

namespace tabuleiro::http {

// Limits applied to each request: to reach the server, and for the whole exchange.
struct HttpTimeouts {
  std::chrono::milliseconds connect{std::chrono::seconds(15)};
  std::chrono::milliseconds total{std::chrono::seconds(15)};
};

}  // namespace tabuleiro::http
