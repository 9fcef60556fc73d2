#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/multiplayer/MultiplayerTypes.h"

namespace tabuleiro::server {

class RedisRooms;
class RelaySession;
class RelayZone;

// One event of a room, as Redis orders it for every relay that serves the room.
struct RoomEntry {
  enum class Kind { kJoin, kLeave, kVariables };
  Kind kind = Kind::kJoin;
  int userId = 0;
  std::string userName;
  std::vector<multiplayer::UserVariable> variables;
  // The joining user's session, when it is connected to this relay.
  std::shared_ptr<RelaySession> session;
};

// One room: its members and their variables. Everything a room does runs on its own strand, which
// puts every event of the room in one order, the same for each member. In the process the room
// decides that order itself; with Redis it is a mirror that applies the order Redis gives, and
// tells only the members connected to this relay.
class RelayRoom : public std::enable_shared_from_this<RelayRoom> {
 public:
  RelayRoom(boost::asio::io_context& io, std::shared_ptr<RelayZone> zone, std::string name, int maxUsers);
  // A mirror of room `generation` in Redis.
  RelayRoom(boost::asio::io_context& io, std::shared_ptr<RelayZone> zone, std::string name, int maxUsers,
            std::shared_ptr<RedisRooms> redis, long long generation);

  const std::string& name() const { return name_; }
  int maxUsers() const { return maxUsers_; }
  long long generation() const { return generation_; }

  void Join(std::shared_ptr<RelaySession> session);
  void Leave(std::shared_ptr<RelaySession> session);
  // Sets variables of the session's own user and tells every member, the sender included; then
  // calls `done`.
  void SetVariables(std::shared_ptr<RelaySession> session, std::vector<multiplayer::UserVariable> variables,
                    std::function<void()> done);
  // A mirror's next event, in Redis's order.
  void Apply(RoomEntry entry);

 private:
  struct Member {
    std::shared_ptr<RelaySession> session;  // null for a user of another relay
    multiplayer::User user;
  };

  void Enter(int userId, const std::string& userName, const std::shared_ptr<RelaySession>& session);
  void Remove(int userId);
  void ChangeVariables(int userId, const std::vector<multiplayer::UserVariable>& variables);
  Member* Find(int userId);
  void SendToAll(const std::string& frame);
  void CountChanged();

  boost::asio::strand<boost::asio::io_context::executor_type> strand_;
  std::shared_ptr<RelayZone> zone_;
  const std::string name_;
  const int maxUsers_;
  const std::shared_ptr<RedisRooms> redis_;  // null in the process
  const long long generation_ = 0;
  std::vector<Member> members_;
  // An emptied room is gone: the zone forgets it, and a join that arrives late is refused.
  bool closed_ = false;
};

}  // namespace tabuleiro::server
