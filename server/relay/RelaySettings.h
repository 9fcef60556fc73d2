#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/multiplayer/RelayProtocol.h"

namespace tabuleiro::server {

struct RelaySettings {
  std::string zone = "BasicExamples";
  // Frames longer than this are refused and their sender disconnected.
  std::size_t frameLimit = multiplayer::relay::kDefaultFrameLimit;
  // Bytes waiting to go to one client; a client that lets more pile up is disconnected, so that it
  // never holds up its room.
  std::size_t sendQueueBytes = 1024 * 1024;
  // A connection must log in within the handshake time, and then send something (a ping at
  // least) within every idle time.
  std::chrono::milliseconds handshake{10000};
  std::chrono::milliseconds idle{60000};
  int maxRoomUsers = 20;
  // Distinct variables one user may hold in its room.
  std::size_t maxVariables = 32;
};

}  // namespace tabuleiro::server
