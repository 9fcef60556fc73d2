#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/multiplayer/MultiplayerTypes.h"

namespace tabuleiro::multiplayer {

struct ConnectionSettings {
  std::string host = "127.0.0.1";
  int tcpPort = 9933;
  std::string zone = "BasicExamples";
  bool useHttpTunnel = false;  // only plain TCP is spoken
};

struct RoomSettings {
  std::string name;
  int maxUsers = 2;
  bool isGame = true;
  int maxSpectators = 0;
};

enum class EventType {
  kConnection,           // success, reason
  kConnectionLost,       // reason
  kLogin,                // user (this player), rooms (the room list)
  kLoginError,           // message
  kRoomJoin,             // room, roomUsers
  kRoomJoinError,        // message
  kUserCountChange,      // room, userCount
  kUserExitRoom,         // room, user
  kUserVariablesUpdate,  // room, user (after the change), changedVariables
  kRoomListChange,       // rooms: one room's new user count (0: the room is gone), or with
                         // wholeList the whole list again
  kUserEnterRoom,        // room, user (told to the users already there)
};

struct Event {
  EventType type = EventType::kConnection;
  bool success = false;
  std::string message;  // reason of a connection event, error message
  std::string room;
  int userCount = 0;
  User user;
  std::vector<std::string> changedVariables;
  std::vector<RoomSummary> rooms;
  bool wholeList = false;
  std::vector<User> roomUsers;
};

using EventListener = std::function<void(const Event&)>;

// The client of the multiplayer relay. Operations may be called at any time from the main
// thread; their results and the relay's events wait in a queue until ProcessEvents hands them to
// the listeners, on the caller's thread, in the order they happened.
class Multiplayer {
 public:
  virtual ~Multiplayer() = default;

  void AddEventListener(EventType type, EventListener listener);
  void RemoveAllEventListeners();

  virtual void Connect(const ConnectionSettings& settings) = 0;
  // Closes the connection; no connection-lost event follows.
  virtual void Disconnect() = 0;
  virtual bool IsConnected() const = 0;
  // Logs in as `userName`, proved by `secret`: the device secret the back end issued for that
  // player. A missing or wrong one is a login error.
  virtual void Login(const std::string& userName, const std::string& secret) = 0;
  virtual void JoinRoom(const std::string& name) = 0;
  virtual void CreateRoom(const RoomSettings& settings) = 0;
  // Sets variables of this player's own user; every user of its room hears of each set.
  virtual void SetUserVariables(const std::vector<UserVariable>& variables) = 0;
  virtual void ProcessEvents() = 0;

  // What the events delivered so far said: the zone's rooms, this player, its room's users.
  const std::vector<RoomSummary>& RoomList() const { return rooms_; }
  const User& MySelf() const { return myself_; }
  const std::string& JoinedRoom() const { return joinedRoom_; }
  const std::vector<User>& RoomUsers() const { return roomUsers_; }

 protected:
  // Updates the known state from the event, then calls its listeners. Listeners may add or
  // remove listeners and call any operation. A variables update may carry only the variables
  // set: its user is completed from what is known of it.
  void Dispatch(Event event);
  // Clears what a connection knew.
  void Forget();

 private:
  std::map<EventType, std::vector<EventListener>> listeners_;
  // Counts RemoveAllEventListeners, so that a dispatch stops calling listeners removed under it.
  unsigned listenerGeneration_ = 0;
  std::vector<RoomSummary> rooms_;
  User myself_;
  std::string joinedRoom_;
  std::vector<User> roomUsers_;
};

// Makes the connection a component asks for; the tests' one makes doubles.
class MultiplayerFactory {
 public:
  virtual ~MultiplayerFactory() = default;
  virtual std::unique_ptr<Multiplayer> Create() = 0;
};

}  // namespace tabuleiro::multiplayer
