/*
 * Serves HTTP over the connections its acceptor hands over, one Session for each, and turns away
 * those past the caps with a fixed 503. A Session loops through ReadRequest, OnRead and Send, and
 * each step starts the next, so it has at most one read or write under way. The pending
 * operation's handler owns the Session; when Close leaves nothing pending, the Session is
 * destroyed and its place under the caps is given back.
 */
#include "server/net/HttpServer.h"

#include <algorithm>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <optional>
#include <string_view>

namespace tabuleiro::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// What every connection of one server reads; shared so that a connection outlives its server.
struct SessionSettings {
  HttpLimits limits;
  // Sessions share this one handler, and several threads may run the context, so it must bear
  // being called at the same time for different connections. It runs inline, holding its thread
  // until it returns.
  HttpServer::Handler handler;
};

// Answers a connection past the caps and closes it, without reading what it sends.
void TurnAway(tcp::socket socket) {
  // Static, since the write goes on after this function returns and asio does not copy the buffer.
  // The Content-Length of 28 counts the last line with its newline and must change with the text.
  static constexpr std::string_view kBusy =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 28\r\n"
      "Connection: close\r\n\r\ntoo many connections, later\n";
  // The completion handler holds the socket, which keeps it open until the write has ended.
  auto held = std::make_shared<tcp::socket>(std::move(socket));
  asio::async_write(*held, asio::buffer(kBusy.data(), kBusy.size()), [held](beast::error_code, std::size_t) {
    beast::error_code ignored;
    held->shutdown(tcp::socket::shutdown_send, ignored);
    held->close(ignored);
  });
}

// One client connection: read a request, answer it, and go on while the client keeps it alive.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::shared_ptr<const SessionSettings> settings,
          std::unique_ptr<ConnectionLimits::Ticket> place)
      : stream_(std::move(socket)), settings_(std::move(settings)), place_(std::move(place)) {}

  void Start() { ReadRequest(); }

 private:
  void ReadRequest() {
    // A Beast parser reads a single message, so each request gets a new one. buffer_ is kept, as
    // it may already hold the first bytes of the next request.
    parser_.emplace();
    parser_->body_limit(settings_->limits.bodyBytes);
    parser_->header_limit(static_cast<std::uint32_t>(settings_->limits.headerBytes));
    // One deadline covers both the wait for a request and its arrival. When it passes, the read
    // ends with an error and OnRead closes the connection.
    stream_.expires_after(settings_->limits.idle);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(beast::error_code error) {
    if (error == http::error::body_limit) return Refuse(http::status::payload_too_large, "body too large");
    if (error == http::error::header_limit) {
      return Refuse(http::status::request_header_fields_too_large, "header too large");
    }
    // Also the ordinary end, when the client closes between requests or stays idle too long.
    if (error) return Close();
    // Refers into parser_, so it is valid only until ReadRequest replaces the parser.
    const auto& request = parser_->get();
    WebRequest web;
    web.method = std::string(request.method_string());
    const std::string target(request.target());
    // Only the first '?' splits: "/a?b=1" gives path "/a" and query "b=1".
    const std::size_t mark = target.find('?');
    web.path = std::string(target.substr(0, mark));
    if (mark != std::string::npos) web.query = std::string(target.substr(mark + 1));
    for (const auto& field : request)
      web.headers.emplace_back(Lower(std::string(field.name_string())), std::string(field.value()));
    web.body = request.body();
    beast::error_code ignored;
    web.peer = stream_.socket().remote_endpoint(ignored).address().to_string();

    WebAnswer answer;
    // An exception from the handler must not leave this function: it would come out of the
    // context's run() on that thread.
    try {
      answer = settings_->handler(web);
    } catch (const std::exception&) {
      answer = WebAnswer::Error(500, "internal error");
    }
    Send(std::move(answer), request.keep_alive(), request.version());
  }

  // The rest of the refused request is still unread and would be taken for the next one, so the
  // connection cannot be kept alive. 11 is Beast's form of HTTP/1.1.
  void Refuse(http::status status, const char* why) {
    WebAnswer answer = WebAnswer::Error(static_cast<int>(status), why);
    Send(std::move(answer), false, 11);
  }

  void Send(WebAnswer answer, bool keepAlive, unsigned version) {
    // async_write only refers to the message, so the completion handler shares ownership of it
    // until the write is done.
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(answer.status), version);
    response->set(http::field::server, "tabuleiro-server");
    response->set(http::field::content_type, answer.contentType);
    // `set` replaces, so an answer's own Content-Type header wins over the one set above.
    for (const auto& [name, value] : answer.headers) response->set(name, value);
    response->body() = std::move(answer.body);
    response->keep_alive(keepAlive);
    // Works out Content-Length from the body, so it must come after the body is set.
    response->prepare_payload();
    // A client that does not take its answer is let go after the same time.
    stream_.expires_after(settings_->limits.idle);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code error, std::size_t) {
                        if (error || !response->keep_alive()) return self->Close();
                        // The next request is read only once this answer is written, which keeps
                        // answers in the order of their requests.
                        self->ReadRequest();
                      });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<const SessionSettings> settings_;
  std::unique_ptr<ConnectionLimits::Ticket> place_;  // under the caps on open connections
};

}  // namespace

HttpServer::HttpServer(asio::io_context& io, const tcp::endpoint& endpoint, HttpLimits limits,
                       Handler handler)
    : acceptor_(io, endpoint, limits.connections, limits.connectionsPerAddress) {
  acceptor_.Start(
      [settings = std::make_shared<const SessionSettings>(SessionSettings{limits, std::move(handler)})](
          tcp::socket socket, std::unique_ptr<ConnectionLimits::Ticket> place) {
        // Answers are small and go out whole: no waiting to fill a packet.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // The Session must be owned by a shared_ptr before Start, because ReadRequest calls
        // shared_from_this.
        std::make_shared<Session>(std::move(socket), settings, std::move(place))->Start();
      },
      TurnAway);
}

unsigned short HttpServer::Port() const {
  return acceptor_.Port();
}

void HttpServer::Stop() {
  acceptor_.Stop();
}

}  // namespace tabuleiro::server
