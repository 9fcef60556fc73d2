#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/multiplayer/MultiplayerTypes.h"

namespace tabuleiro::server {

class RelaySession;
class RelayZone;

// One room: its members and their variables. Everything a room does runs on its own strand, which
// puts every event of the room in one order, the same for each member.
class RelayRoom : public std::enable_shared_from_this<RelayRoom> {
 public:
  RelayRoom(boost::asio::io_context& io, std::shared_ptr<RelayZone> zone, std::string name, int maxUsers);

  const std::string& name() const { return name_; }
  int maxUsers() const { return maxUsers_; }

  void Join(std::shared_ptr<RelaySession> session);
  void Leave(std::shared_ptr<RelaySession> session);
  // Sets variables of the session's own user and tells every member, the sender included; then
  // calls `done`.
  void SetVariables(std::shared_ptr<RelaySession> session, std::vector<multiplayer::UserVariable> variables,
                    std::function<void()> done);

 private:
  struct Member {
    std::shared_ptr<RelaySession> session;
    multiplayer::User user;
  };

  void DoJoin(const std::shared_ptr<RelaySession>& session);
  void DoLeave(const std::shared_ptr<RelaySession>& session);
  void DoSetVariables(const std::shared_ptr<RelaySession>& session,
                      const std::vector<multiplayer::UserVariable>& variables);
  Member* Find(const RelaySession& session);
  void SendToAll(const std::string& frame);
  void CountChanged();

  boost::asio::strand<boost::asio::io_context::executor_type> strand_;
  std::shared_ptr<RelayZone> zone_;
  const std::string name_;
  const int maxUsers_;
  std::vector<Member> members_;
  // An emptied room is gone: the zone forgets it, and a join that arrives late is refused.
  bool closed_ = false;
};

}  // namespace tabuleiro::server
