#include "server/relay/RelayServer.h"

#include "server/relay/RedisRooms.h"
#include "server/relay/RelaySession.h"
#include "server/relay/RelayZone.h"

namespace tabuleiro::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

RelayServer::RelayServer(asio::io_context& io, const tcp::endpoint& endpoint, RelaySettings settings,
                         LoginCheck checkLogin, RoomAccess roomAccess)
    : zone_(
          std::make_shared<RelayZone>(io, std::move(settings), std::move(checkLogin), std::move(roomAccess))),
      acceptor_(io, endpoint, static_cast<std::size_t>(zone_->settings().maxConnections),
                static_cast<std::size_t>(zone_->settings().maxConnectionsPerAddress)) {
  int lastId = 0;
  if (!zone_->settings().redis.empty()) {
    redis_ = std::make_shared<RedisRooms>(ParseRedisAddress(zone_->settings().redis), zone_);
    redis_->Start();
    lastId = redis_->FirstUserId() - 1;
  }
  // The ids count up on the acceptor's strand.
  acceptor_.Start(
      [zone = zone_, lastId](tcp::socket socket, std::unique_ptr<ConnectionLimits::Ticket> place) mutable {
        boost::system::error_code ignored;
        // Moves are small and must go at once.
        socket.set_option(tcp::no_delay(true), ignored);
        socket.set_option(asio::socket_base::send_buffer_size(zone->settings().socketSendBytes), ignored);
        std::make_shared<RelaySession>(std::move(socket), std::move(place), zone, zone->settings(), ++lastId)
            ->Start();
      },
      // Over a cap: closed at once.
      [](tcp::socket socket) {
        boost::system::error_code ignored;
        socket.close(ignored);
      });
}

RelayServer::~RelayServer() {
  Stop();
}

unsigned short RelayServer::Port() const {
  return acceptor_.Port();
}

void RelayServer::Stop() {
  // Its users leave their rooms in Redis first, for the relays that go on serving them.
  if (redis_) redis_->Stop();
  zone_->CloseAll();
  acceptor_.Stop();
}

}  // namespace tabuleiro::server
