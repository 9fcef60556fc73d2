/*
 * Runs a tiny one-connection-at-a-time HTTP listener inside a private io_context. The constructor
 * opens the port and queues the first accept; after that, handlers advance only while Poll runs
 * them. Accept leads to a read, then to Answer, which listens again until a query has been kept.
 * The handlers share the socket, buffer and page held in State.
 */
#include "platform/social/LoopbackRedirect.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <istream>
#include <stdexcept>

namespace tabuleiro::social {

namespace asio = boost::asio;

struct LoopbackRedirect::State {
  // Declared first so that it is destroyed last: the acceptor and socket depend on it.
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor{io};
  std::optional<asio::ip::tcp::socket> socket;
  asio::streambuf buffer{16 * 1024};  // a request line and headers, no more
  std::optional<std::string> query;
  std::string page;

  void Accept() {
    socket.emplace(io);
    acceptor.async_accept(*socket, [this](const boost::system::error_code& error) {
      if (error) return;
      asio::async_read_until(
          *socket, buffer, "\r\n\r\n", [this](const boost::system::error_code& e, std::size_t) {
            if (e) return Accept();
            std::istream lines(&buffer);
            std::string method, target;
            lines >> method >> target;
            buffer.consume(buffer.size());
            if (method != "GET" || !target.starts_with("/signed-in")) {
              Answer("404 Not Found", "Not here.");
              return;
            }
            const std::size_t mark = target.find('?');
            // "/signed-in?code=a&state=b" keeps "code=a&state=b". A target without a question mark
            // keeps an empty text, which still counts as an answer having come.
            query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
            Answer("200 OK", "You are signed in. You may close this window and go back to Tabuleiro.");
          });
    });
  }

  // The response is built in the member page because async_write needs its bytes to stay alive
  // until the handler runs.
  void Answer(const std::string& status, const std::string& text) {
    page = "HTTP/1.1 " + status +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(text.size()) +
           "\r\nConnection: close\r\n\r\n" + text;
    asio::async_write(*socket, asio::buffer(page), [this](const boost::system::error_code&, std::size_t) {
      boost::system::error_code ignored;
      socket->close(ignored);
      if (!query) Accept();
    });
  }
};

LoopbackRedirect::LoopbackRedirect() : state_(std::make_unique<State>()) {
  boost::system::error_code error;
  // Port 0 lets the system choose a free one; Address asks the acceptor which it was.
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  state_->acceptor.open(endpoint.protocol(), error);
  if (!error) state_->acceptor.bind(endpoint, error);
  if (!error) state_->acceptor.listen(4, error);
  if (error) throw std::runtime_error("cannot listen for the sign-in's answer: " + error.message());
  state_->Accept();
}

LoopbackRedirect::~LoopbackRedirect() = default;

std::string LoopbackRedirect::Address() const {
  return "http://127.0.0.1:" + std::to_string(state_->acceptor.local_endpoint().port()) + "/signed-in";
}

std::optional<std::string> LoopbackRedirect::Poll() {
  state_->io.poll();
  // When poll runs out of work the context stops, and later polls would run nothing without this
  // restart.
  state_->io.restart();
  return state_->query;
}

}  // namespace tabuleiro::social
