/*
 * Accepts TCP connections, admits them against the connection limits and hands each socket to one
 * of two callbacks. The constructor binds and listens, Start stores the callbacks and begins
 * accepting, and Stop closes the acceptor. The work lives in a shared Loop whose accept handler,
 * retry timer and closing all run on one strand, so they need no lock even when several threads
 * run the context.
 */
#include "server/net/Acceptor.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>

namespace tabuleiro::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// Shared with the pending accept, so that it outlives the Acceptor until the context runs it.
struct Acceptor::Loop : std::enable_shared_from_this<Acceptor::Loop> {
  Loop(asio::io_context& io, std::size_t connections, std::size_t connectionsPerAddress)
      : context(io),
        acceptor(asio::make_strand(io)),
        limits(std::make_shared<ConnectionLimits>(connections, connectionsPerAddress)) {}

  void Accept() {
    // The new socket gets a strand of its own, so separate connections can be served in parallel,
    // while this handler runs on the acceptor's strand.
    acceptor.async_accept(asio::make_strand(context),
                          [self = shared_from_this()](error_code error, tcp::socket socket) {
                            // Closing completes the pending accept with an error; returning here
                            // ends the loop and lets go of this reference to it.
                            if (!self->acceptor.is_open()) return;
                            if (error) {
                              // Out of file descriptors, most likely: accepting again at once would only
                              // spin; open connections may close meanwhile.
                              self->retry.expires_after(std::chrono::milliseconds(100));
                              // The timer's error is ignored because cancelling also runs this
                              // handler; whether the acceptor is open decides.
                              self->retry.async_wait([self](error_code) {
                                if (self->acceptor.is_open()) self->Accept();
                              });
                              return;
                            }
                            // If the peer has already gone, the endpoint is a default one and the
                            // connection is counted under 0.0.0.0.
                            error_code ignored;
                            if (auto place = self->limits->Admit(socket.remote_endpoint(ignored).address())) {
                              self->accepted(std::move(socket), std::move(place));
                            } else {
                              // The socket is passed on, not closed here, so the callback can
                              // still answer it.
                              self->refused(std::move(socket));
                            }
                            // The next accept starts after the callback returns, so a slow
                            // callback delays later connections.
                            self->Accept();
                          });
  }

  asio::io_context& context;
  tcp::acceptor acceptor;
  // Takes its executor from the acceptor, so it must be declared after it.
  asio::steady_timer retry{acceptor.get_executor()};
  std::shared_ptr<ConnectionLimits> limits;
  Accepted accepted;
  Refused refused;
};

Acceptor::Acceptor(asio::io_context& io, const tcp::endpoint& endpoint, std::size_t connections,
                   std::size_t connectionsPerAddress)
    : loop_(std::make_shared<Loop>(io, connections, connectionsPerAddress)) {
  // These calls throw boost::system::system_error on failure, for example when the port is taken.
  // The reuse option has to be set before bind to have an effect.
  tcp::acceptor& acceptor = loop_->acceptor;
  acceptor.open(endpoint.protocol());
  acceptor.set_option(asio::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(asio::socket_base::max_listen_connections);
}

Acceptor::~Acceptor() {
  Stop();
}

void Acceptor::Start(Accepted accepted, Refused refused) {
  // The callbacks must be in place before Accept, since another thread may complete it at once.
  loop_->accepted = std::move(accepted);
  loop_->refused = std::move(refused);
  loop_->Accept();
}

// With port 0 requested, this gives the port the system picked; once the acceptor is closed it
// gives 0.
unsigned short Acceptor::Port() const {
  error_code ignored;
  return loop_->acceptor.local_endpoint(ignored).port();
}

// Returns before the closing has happened. The posted handler holds the loop, so the destructor
// can call this, and a second call does no harm.
void Acceptor::Stop() {
  asio::post(loop_->acceptor.get_executor(), [loop = loop_] {
    error_code ignored;
    loop->acceptor.close(ignored);
    loop->retry.cancel();
  });
}

}  // namespace tabuleiro::server
