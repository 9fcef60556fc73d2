#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>

#include "server/net/Acceptor.h"
#include "server/relay/RelaySettings.h"

namespace tabuleiro::server {

class RedisRooms;
class RelayZone;

// The multiplayer relay: a TCP server on an asio context. No thread of its own: the context's
// threads carry every session and room.
class RelayServer {
 public:
  // Listens at once; throws boost::system::system_error when the address cannot be used, and
  // RedisError when the settings name a Redis that cannot be. Only logins that `checkLogin`
  // accepts get in, and only the users `roomAccess` names enter a room kept for them.
  RelayServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
              RelaySettings settings, LoginCheck checkLogin, RoomAccess roomAccess = {});
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  unsigned short Port() const;
  // Accepts no more connections and disconnects its clients (once the context runs the closes).
  void Stop();

 private:
  std::shared_ptr<RelayZone> zone_;
  Acceptor acceptor_;
  std::shared_ptr<RedisRooms> redis_;
};

}  // namespace tabuleiro::server
