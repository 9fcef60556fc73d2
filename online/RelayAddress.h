#pragma once

#include <optional>
#include <string>

namespace tabuleiro::online {

// Where the game finds the multiplayer relay: TABULEIRO_RELAY as HOST:PORT, else 127.0.0.1:9933.
struct RelayAddress {
  static constexpr const char* kVariable = "TABULEIRO_RELAY";
  std::string host = "127.0.0.1";
  int port = 9933;

  static RelayAddress FromEnvironment();
  // HOST:PORT with a port from 1 to 65535; nothing for any other text.
  static std::optional<RelayAddress> Parse(const std::string& text);
};

}  // namespace tabuleiro::online
