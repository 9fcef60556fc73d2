#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/multiplayer/RelayClient.h"

namespace tabuleiro::tests {

// The game's relay client with a listener on every event, each recorded in order.
class RecordingRelayClient {
 public:
  RecordingRelayClient();

  // Connects to the relay on 127.0.0.1:port and logs in as `name` with `secret`; false when that
  // does not happen within a few seconds.
  bool ConnectAndLogin(int port, const std::string& name, const std::string& secret);
  int Count(multiplayer::EventType type) const;
  // The latest event of the type; nullptr when none came.
  const multiplayer::Event* Last(multiplayer::EventType type) const;
  // The values of `variable` in the variable updates received, in order, as "sender:value".
  std::vector<std::string> Updates(const std::string& variable) const;

  multiplayer::RelayClient client;
  std::vector<multiplayer::Event> events;
};

// Lets the clients process their events until `done` holds or `seconds` of real time have passed;
// true when `done` held.
bool PumpUntil(std::initializer_list<RecordingRelayClient*> clients, const std::function<bool()>& done,
               double seconds = 5);

}  // namespace tabuleiro::tests
