#include "server/relay/RelayServer.h"

#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "server/relay/ConnectionLimits.h"
#include "server/relay/RedisRooms.h"
#include "server/relay/RelaySession.h"
#include "server/relay/RelayZone.h"

namespace tabuleiro::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct RelayServer::Listener : std::enable_shared_from_this<RelayServer::Listener> {
  Listener(asio::io_context& io, RelaySettings settings, LoginCheck checkLogin, RoomAccess roomAccess)
      : context(io),
        acceptor(asio::make_strand(io)),
        zone(std::make_shared<RelayZone>(io, std::move(settings), std::move(checkLogin),
                                         std::move(roomAccess))),
        limits(std::make_shared<ConnectionLimits>(zone->settings().maxConnections,
                                                  zone->settings().maxConnectionsPerAddress)) {}

  void Accept() {
    acceptor.async_accept(asio::make_strand(context),
                          [self = shared_from_this()](boost::system::error_code error, tcp::socket socket) {
                            if (!self->acceptor.is_open()) return;
                            if (!error) {
                              boost::system::error_code ignored;
                              auto ticket = self->limits->Admit(socket.remote_endpoint(ignored).address());
                              if (!ticket) {
                                socket.close(ignored);
                                return self->Accept();
                              }
                              // Moves are small and must go at once.
                              socket.set_option(tcp::no_delay(true), ignored);
                              socket.set_option(
                                  asio::socket_base::send_buffer_size(self->zone->settings().socketSendBytes),
                                  ignored);
                              std::make_shared<RelaySession>(std::move(socket), std::move(ticket), self->zone,
                                                             self->zone->settings(), ++self->lastId)
                                  ->Start();
                              return self->Accept();
                            }
                            // Out of file descriptors, most likely: wait for connections to close.
                            self->retry.expires_after(std::chrono::milliseconds(100));
                            self->retry.async_wait([self](boost::system::error_code) {
                              if (self->acceptor.is_open()) self->Accept();
                            });
                          });
  }

  asio::io_context& context;
  std::shared_ptr<RedisRooms> redis;
  tcp::acceptor acceptor;
  asio::steady_timer retry{acceptor.get_executor()};
  std::shared_ptr<RelayZone> zone;
  std::shared_ptr<ConnectionLimits> limits;
  int lastId = 0;  // on the acceptor's strand
};

RelayServer::RelayServer(asio::io_context& io, const tcp::endpoint& endpoint, RelaySettings settings,
                         LoginCheck checkLogin, RoomAccess roomAccess)
    : listener_(
          std::make_shared<Listener>(io, std::move(settings), std::move(checkLogin), std::move(roomAccess))) {
  tcp::acceptor& acceptor = listener_->acceptor;
  acceptor.open(endpoint.protocol());
  acceptor.set_option(asio::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(asio::socket_base::max_listen_connections);
  if (!listener_->zone->settings().redis.empty()) {
    listener_->redis =
        std::make_shared<RedisRooms>(ParseRedisAddress(listener_->zone->settings().redis), listener_->zone);
    listener_->redis->Start();
    listener_->lastId = listener_->redis->FirstUserId() - 1;
  }
  listener_->Accept();
}

RelayServer::~RelayServer() {
  Stop();
}

unsigned short RelayServer::Port() const {
  boost::system::error_code ignored;
  return listener_->acceptor.local_endpoint(ignored).port();
}

void RelayServer::Stop() {
  // Its users leave their rooms in Redis first, for the relays that go on serving them.
  if (listener_->redis) listener_->redis->Stop();
  listener_->zone->CloseAll();
  asio::post(listener_->acceptor.get_executor(), [listener = listener_] {
    boost::system::error_code ignored;
    listener->acceptor.close(ignored);
    listener->retry.cancel();
  });
}

}  // namespace tabuleiro::server
