#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/net/Acceptor.h"
#include "server/net/WebExchange.h"

namespace tabuleiro::server {

struct HttpLimits {
  std::size_t bodyBytes = 4 * 1024 * 1024;
  std::size_t headerBytes = 16 * 1024;
  // A keep-alive connection with no request for this long is closed; a request must also arrive
  // whole within it, and its answer be taken within it.
  std::chrono::seconds idle{30};
  // Connections open at once, in all and from one client address; 0 for no limit. One past a
  // limit is answered 503 and closed, so that a flood of idle connections cannot take every file
  // descriptor from the players.
  std::size_t connections = 4096;
  std::size_t connectionsPerAddress = 256;
};

// An HTTP/1.1 server on an asio context: every connection is a chain of asynchronous reads and
// writes, so a few threads running the context carry many keep-alive clients. Requests over the
// limits are answered 413 or 431 and the connection is closed; the handler is called for the rest
// on whichever thread runs the context. Connections past the caps of HttpLimits are refused.
class HttpServer {
 public:
  using Handler = std::function<WebAnswer(const WebRequest&)>;

  // Listens at once; throws boost::system::system_error when the address cannot be used.
  HttpServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, HttpLimits limits,
             Handler handler);
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  unsigned short Port() const;
  // Accepts no more connections; connections already open end with their current request.
  void Stop();

 private:
  Acceptor acceptor_;
};

}  // namespace tabuleiro::server
