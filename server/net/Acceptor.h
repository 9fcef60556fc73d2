#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <functional>
#include <memory>

#include "server/net/ConnectionLimits.h"

namespace tabuleiro::server {

// The listening socket of a server on an asio context, and its accept loop under the caps of
// ConnectionLimits. Each connection gets a strand of its own.
class Acceptor {
 public:
  using Accepted = std::function<void(boost::asio::ip::tcp::socket socket,
                                      std::unique_ptr<ConnectionLimits::Ticket> place)>;
  using Refused = std::function<void(boost::asio::ip::tcp::socket socket)>;

  // Listens at once, with caps on the connections open at once in all and from one address (0 for
  // none); throws boost::system::system_error when the address cannot be used.
  Acceptor(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
           std::size_t connections, std::size_t connectionsPerAddress);
  ~Acceptor();
  Acceptor(const Acceptor&) = delete;
  Acceptor& operator=(const Acceptor&) = delete;

  // Starts accepting: `accepted` gets each connection within the caps with its place, `refused`
  // each one past them; both on the acceptor's strand.
  void Start(Accepted accepted, Refused refused);
  unsigned short Port() const;
  // Accepts no more connections.
  void Stop();

 private:
  struct Loop;
  std::shared_ptr<Loop> loop_;
};

}  // namespace tabuleiro::server
