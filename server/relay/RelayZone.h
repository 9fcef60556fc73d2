#pragma once

#include <boost/asio/io_context.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/multiplayer/MultiplayerTypes.h"
#include "platform/multiplayer/RelayProtocol.h"
#include "server/relay/RelaySettings.h"

namespace tabuleiro::server {

class RedisRooms;
class RelayRoom;
class RelaySession;

// The zone: who is logged in, and the room list. Its users hear of every change of the list
// (rooms made, user counts, rooms gone), so a client's list is current when it searches; a room
// kept for some users (a challenge's, for its two players) is listed, made and joined by them alone.
class RelayZone : public std::enable_shared_from_this<RelayZone> {
 public:
  RelayZone(boost::asio::io_context& io, RelaySettings settings, LoginCheck checkLogin,
            RoomAccess roomAccess = {});

  const RelaySettings& settings() const { return settings_; }

  // Logs the session in when `secret` proves its name and the name is free on every relay that
  // shares the rooms; the session hears which (LoginAnswered).
  void Login(const std::shared_ptr<RelaySession>& session, const std::string& secret);
  // Empty when the name was free here: the session is then logged in and told the room list.
  // Otherwise why not.
  std::string Enter(const std::shared_ptr<RelaySession>& session);
  void Logout(const RelaySession& session);
  // Disconnects every user: the relay stops.
  void CloseAll();

  // Puts the session in the room, or makes the room first; the session hears which.
  void Join(const std::shared_ptr<RelaySession>& session, const std::string& name);
  void Create(const std::shared_ptr<RelaySession>& session, const std::string& name, int maxUsers);
  // A room's new user count; 0 removes it from the list. Users in a full room (a match under
  // way) are not told: they have no room to look for.
  void Publish(const RelayRoom& room, int count);
  // With Redis: rooms live there, and the list is what Redis says it is.
  void UseRedis(std::weak_ptr<RedisRooms> redis, const std::vector<multiplayer::RoomSummary>& rooms);
  void ListChanged(const multiplayer::RoomSummary& room);
  boost::asio::io_context& context() { return io_; }
  // Whether the session hears of the list's changes; one that hears of them again is first sent
  // the whole list.
  void SetListening(RelaySession& session, bool listening);

 private:
  using KeptFor = std::optional<std::vector<std::string>>;
  struct Entry {
    std::weak_ptr<RelayRoom> room;
    int count = 0;
    int maxUsers = 0;
    // Who alone may see and enter it; nullopt for everyone.
    KeptFor keptFor;
  };

  KeptFor KeptForOf(const std::string& room) const;
  // Refuses the session when the room is kept for others; true when it was refused.
  bool KeptFromSession(const KeptFor& keptFor, RelaySession& session, const std::string& room) const;

  boost::asio::io_context& io_;
  const RelaySettings settings_;
  const LoginCheck checkLogin_;
  const RoomAccess roomAccess_;
  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<RelaySession>> users_;
  std::map<std::string, Entry> rooms_;

  // The rooms with users that `user` may see, as many as one frame's count holds; under the lock.
  void WriteList(multiplayer::relay::FrameWriter& writer, const std::string& user) const;
  // Tells every user that listens and may see the room; under the lock.
  void Broadcast(const multiplayer::RoomSummary& room, const KeptFor& keptFor);

  // Owned by the server; set before the first connection.
  std::weak_ptr<RedisRooms> redis_;
  bool usesRedis_ = false;
};

}  // namespace tabuleiro::server
