/*
 * Replaces a relay connection with two lists: outgoing operations are written down as text, and
 * incoming events wait until ProcessEvents dispatches them. Operations have no effect of their own
 * on the server side, so Connect doesn't connect; a test must queue a successful connection event
 * and have it processed. Disconnect is the exception, taking effect at once.
 */
#include "tests/support/ScriptedMultiplayer.h"

namespace tabuleiro::tests {

using namespace multiplayer;

void ScriptedMultiplayer::Connect(const ConnectionSettings& settings) {
  calls.push_back("Connect " + settings.host + ":" + std::to_string(settings.tcpPort) + " " + settings.zone);
}

void ScriptedMultiplayer::Disconnect() {
  calls.push_back("Disconnect");
  connected_ = false;
  // Events not yet taken up by ProcessEvents are lost, so nothing queued before the disconnect
  // reaches listeners afterwards.
  queued_.clear();
}

void ScriptedMultiplayer::Login(const std::string& userName, const std::string& secret) {
  calls.push_back("Login " + userName);
  loginSecret = secret;
}

void ScriptedMultiplayer::JoinRoom(const std::string& name) {
  calls.push_back("JoinRoom " + name);
}

void ScriptedMultiplayer::CreateRoom(const RoomSettings& settings) {
  calls.push_back("CreateRoom " + settings.name + " " + std::to_string(settings.maxUsers));
}

void ScriptedMultiplayer::SetUserVariables(const std::vector<UserVariable>& variables) {
  std::string call = "SetUserVariables";
  for (const UserVariable& variable : variables) {
    call += " " + variable.name + "=" +
            (variable.isText ? "'" + variable.textValue + "'" : std::to_string(variable.intValue));
  }
  calls.push_back(call);
  // Added once per call, so entry n holds the full variables of the nth SetUserVariables call,
  // while calls has only their text.
  sentVariables.push_back(variables);
}

void ScriptedMultiplayer::ProcessEvents() {
  std::vector<Event> events;
  // Taking the batch out first lets listeners queue more events without disturbing the loop; those
  // wait for the next ProcessEvents.
  events.swap(queued_);
  for (Event& event : events) {
    // The state changes before the dispatch, so a listener that asks IsConnected during the event
    // gets the new answer.
    if (event.type == EventType::kConnection) connected_ = event.success;
    if (event.type == EventType::kConnectionLost) connected_ = false;
    Dispatch(std::move(event));
  }
}

void ScriptedMultiplayer::QueueConnection(bool success, const std::string& reason) {
  Event event;
  event.type = EventType::kConnection;
  event.success = success;
  event.message = reason;
  Queue(std::move(event));
}

void ScriptedMultiplayer::QueueLogin(int id, const std::string& name, std::vector<RoomSummary> rooms) {
  Event event;
  event.type = EventType::kLogin;
  event.user = User{id, name, {}};
  event.rooms = std::move(rooms);
  Queue(std::move(event));
}

void ScriptedMultiplayer::QueueUserCount(const std::string& room, int count) {
  Event event;
  event.type = EventType::kUserCountChange;
  event.room = room;
  event.userCount = count;
  Queue(std::move(event));
}

// Leaves changedVariables at its default; a test whose listener reads that list has to build the
// event itself and pass it to Queue.
void ScriptedMultiplayer::QueueVariables(const std::string& room, User sender) {
  Event event;
  event.type = EventType::kUserVariablesUpdate;
  event.room = room;
  event.user = std::move(sender);
  Queue(std::move(event));
}

std::unique_ptr<Multiplayer> ScriptedMultiplayerFactory::Create() {
  auto client = std::make_unique<ScriptedMultiplayer>();
  // Ownership goes to the caller; the raw pointer kept here must not be used once that owner has
  // destroyed the client.
  created.push_back(client.get());
  return client;
}

}  // namespace tabuleiro::tests
