#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/multiplayer/RelayProtocol.h"

namespace tabuleiro::server {

// Whether `secret` proves that the client logging in is the user it names: the device secret the
// back end issued for that player.
using LoginCheck = std::function<bool(const std::string& userName, const std::string& secret)>;
// The users who alone may enter `room`, or nullopt when every user may: the back end keeps a
// challenge's room for its two players.
using RoomAccess = std::function<std::optional<std::vector<std::string>>(const std::string& room)>;

struct RelaySettings {
  std::string zone = "BasicExamples";
  // redis://HOST:PORT: the rooms live in Redis, shared by every relay that uses it. Empty: they
  // live in this process.
  std::string redis;
  // Frames longer than this are refused and their sender disconnected.
  std::size_t frameLimit = multiplayer::relay::kDefaultFrameLimit;
  // A client is slow when a frame has waited this long to go out to it: the room does not wait
  // for it, it is disconnected. Time, not bytes, tells a slow reader from a normal one that a
  // burst has put behind for a moment.
  std::chrono::milliseconds sendLag{10000};
  // Bytes waiting to go to one client, whatever their age: the bound on its memory.
  std::size_t sendQueueBytes = 1024 * 1024;
  // The kernel's send buffer of a client's socket. Fixed, not grown by the system (to megabytes on
  // a fast link), so that frames a client does not read soon wait in its queue, where their time
  // is seen.
  int socketSendBytes = 64 * 1024;
  // A connection must log in within the handshake time, and then send something (a ping at
  // least) within every idle time.
  std::chrono::milliseconds handshake{10000};
  std::chrono::milliseconds idle{60000};
  // Connections in all, and from one address (many players may share one behind a carrier's
  // address translation); one more is closed at once.
  int maxConnections = 10000;
  int maxConnectionsPerAddress = 50;
  int maxRoomUsers = 20;
  // Variable sets a second one client may send, after a first burst: a game sends a few a move.
  // A client that sends more is flooding its room and is disconnected.
  double setsPerSecond = 20;
  double setsBurst = 100;
  // Distinct variables one user may hold in its room.
  std::size_t maxVariables = 32;
};

}  // namespace tabuleiro::server
