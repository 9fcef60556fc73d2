/*
 * Collects the relay events a client receives into one growing list and answers questions about it
 * by scanning. Nothing arrives on its own: events reach the list while PumpUntil calls
 * ProcessEvents, so tests wait by pumping until a condition over the list holds. The list is kept
 * between calls, and counts cover everything since construction unless a test clears it.
 */
#include "tests/support/RecordingRelayClient.h"

#include <chrono>
#include <thread>

namespace tabuleiro::tests {

using namespace multiplayer;

RecordingRelayClient::RecordingRelayClient() {
  for (EventType type :
       {EventType::kConnection, EventType::kConnectionLost, EventType::kLogin, EventType::kLoginError,
        EventType::kRoomJoin, EventType::kRoomJoinError, EventType::kUserCountChange,
        EventType::kUserExitRoom, EventType::kUserVariablesUpdate, EventType::kRoomListChange,
        EventType::kUserEnterRoom}) {
    // The listeners capture this, so the object must stay at the same address while its client can
    // still deliver events.
    client.AddEventListener(type, [this](const Event& event) { events.push_back(event); });
  }
}

bool RecordingRelayClient::ConnectAndLogin(int port, const std::string& name, const std::string& secret) {
  ConnectionSettings settings;
  settings.tcpPort = port;
  client.Connect(settings);
  // A kConnection event left from an earlier attempt satisfies this at once, so clear the events
  // before connecting the same object again.
  if (!PumpUntil({this}, [&] { return Count(EventType::kConnection) > 0; })) return false;
  // The event also reports failed attempts, so its arrival alone doesn't prove there is a
  // connection.
  if (!client.IsConnected()) return false;
  client.Login(name, secret);
  // Waiting for either outcome lets a refused login return false right away instead of using up
  // the time limit.
  return PumpUntil({this}, [&] { return Count(EventType::kLogin) + Count(EventType::kLoginError) > 0; }) &&
         Count(EventType::kLogin) > 0;
}

int RecordingRelayClient::Count(EventType type) const {
  int count = 0;
  for (const Event& event : events) count += event.type == type ? 1 : 0;
  return count;
}

// The pointer refers into the events vector, so recording another event may invalidate it.
const Event* RecordingRelayClient::Last(EventType type) const {
  for (auto event = events.rbegin(); event != events.rend(); ++event) {
    if (event->type == type) return &*event;
  }
  return nullptr;
}

std::vector<std::string> RecordingRelayClient::Updates(const std::string& variable) const {
  std::vector<std::string> values;
  for (const Event& event : events) {
    if (event.type != EventType::kUserVariablesUpdate) continue;
    const bool changed = std::find(event.changedVariables.begin(), event.changedVariables.end(), variable) !=
                         event.changedVariables.end();
    const UserVariable* value = event.user.Variable(variable);
    // Events where the variable didn't change are skipped even if the user still carries a value,
    // as are changed names with no value present.
    if (!changed || !value) continue;
    values.push_back(event.user.name + ":" +
                     (value->isText ? value->textValue : std::to_string(value->intValue)));
  }
  return values;
}

bool PumpUntil(std::initializer_list<RecordingRelayClient*> clients, const std::function<bool()>& done,
               double seconds) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    // Events are processed before the first check and the condition is tested before the limit, so
    // even with seconds = 0 each client gets one round.
    for (RecordingRelayClient* client : clients) client->client.ProcessEvents();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace tabuleiro::tests
