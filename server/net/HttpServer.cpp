#include "server/net/HttpServer.h"

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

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

// The connections open at once, in all and by client address. A connection holds its place for
// as long as it lives and hands it back when it goes, on whichever thread that happens.
class ConnectionCount : public std::enable_shared_from_this<ConnectionCount> {
 public:
  ConnectionCount(std::size_t total, std::size_t perAddress) : total_(total), perAddress_(perAddress) {}

  // A place for one more connection from `address`, or nullptr when a cap is reached.
  std::shared_ptr<void> Admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (total_ != 0 && open_ >= total_) return nullptr;
    std::size_t& fromAddress = byAddress_[address];
    if (perAddress_ != 0 && fromAddress >= perAddress_) {
      if (fromAddress == 0) byAddress_.erase(address);
      return nullptr;
    }
    ++open_;
    ++fromAddress;
    return std::shared_ptr<void>(this, [self = shared_from_this(), address](void*) { self->Leave(address); });
  }

 private:
  void Leave(const std::string& address) {
    std::lock_guard lock(mutex_);
    --open_;
    if (auto it = byAddress_.find(address); it != byAddress_.end() && --it->second == 0) byAddress_.erase(it);
  }

  const std::size_t total_;
  const std::size_t perAddress_;
  std::mutex mutex_;
  std::size_t open_ = 0;
  std::unordered_map<std::string, std::size_t> byAddress_;
};

// What every connection of one server reads; shared so that a connection outlives its server.
struct SessionSettings {
  HttpLimits limits;
  HttpServer::Handler handler;
  std::shared_ptr<ConnectionCount> connections;
};

// Answers a connection past the caps and closes it, without reading what it sends.
void TurnAway(tcp::socket socket) {
  static constexpr std::string_view kBusy =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 28\r\n"
      "Connection: close\r\n\r\ntoo many connections, later\n";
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
  Session(tcp::socket socket, std::shared_ptr<const SessionSettings> settings, std::shared_ptr<void> place)
      : stream_(std::move(socket)), settings_(std::move(settings)), place_(std::move(place)) {}

  void Start() { ReadRequest(); }

 private:
  void ReadRequest() {
    parser_.emplace();
    parser_->body_limit(settings_->limits.bodyBytes);
    parser_->header_limit(static_cast<std::uint32_t>(settings_->limits.headerBytes));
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
    if (error) return Close();
    const auto& request = parser_->get();
    WebRequest web;
    web.method = std::string(request.method_string());
    const std::string target(request.target());
    const std::size_t mark = target.find('?');
    web.path = std::string(target.substr(0, mark));
    if (mark != std::string::npos) web.query = std::string(target.substr(mark + 1));
    for (const auto& field : request)
      web.headers.emplace_back(Lower(std::string(field.name_string())), std::string(field.value()));
    web.body = request.body();
    beast::error_code ignored;
    web.peer = stream_.socket().remote_endpoint(ignored).address().to_string();

    WebAnswer answer;
    try {
      answer = settings_->handler(web);
    } catch (const std::exception&) {
      answer = WebAnswer::Error(500, "internal error");
    }
    Send(std::move(answer), request.keep_alive(), request.version());
  }

  void Refuse(http::status status, const char* why) {
    WebAnswer answer = WebAnswer::Error(static_cast<int>(status), why);
    Send(std::move(answer), false, 11);
  }

  void Send(WebAnswer answer, bool keepAlive, unsigned version) {
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(answer.status), version);
    response->set(http::field::server, "tabuleiro-server");
    response->set(http::field::content_type, answer.contentType);
    for (const auto& [name, value] : answer.headers) response->set(name, value);
    response->body() = std::move(answer.body);
    response->keep_alive(keepAlive);
    response->prepare_payload();
    // A client that does not take its answer is let go after the same time.
    stream_.expires_after(settings_->limits.idle);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code error, std::size_t) {
                        if (error || !response->keep_alive()) return self->Close();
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
  std::shared_ptr<void> place_;  // in the count of open connections
};

}  // namespace

struct HttpServer::Listener : std::enable_shared_from_this<HttpServer::Listener> {
  Listener(asio::io_context& io, HttpLimits limits, Handler handler)
      : context(io),
        acceptor(asio::make_strand(io)),
        settings(std::make_shared<SessionSettings>(SessionSettings{
            limits, std::move(handler),
            std::make_shared<ConnectionCount>(limits.connections, limits.connectionsPerAddress)})) {}

  void Accept() {
    acceptor.async_accept(
        asio::make_strand(context), [self = shared_from_this()](beast::error_code error, tcp::socket socket) {
          if (!self->acceptor.is_open()) return;
          if (!error) {
            // Answers are small and go out whole: no waiting to fill a packet.
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            const std::string peer = socket.remote_endpoint(ignored).address().to_string();
            if (std::shared_ptr<void> place = self->settings->connections->Admit(peer)) {
              std::make_shared<Session>(std::move(socket), self->settings, std::move(place))->Start();
            } else {
              TurnAway(std::move(socket));
            }
            return self->Accept();
          }
          // Out of file descriptors, most likely: accepting again at once would
          // only spin; open connections may close meanwhile.
          self->retry.expires_after(std::chrono::milliseconds(100));
          self->retry.async_wait([self](beast::error_code) {
            if (self->acceptor.is_open()) self->Accept();
          });
        });
  }

  asio::io_context& context;
  tcp::acceptor acceptor;
  asio::steady_timer retry{acceptor.get_executor()};
  std::shared_ptr<const SessionSettings> settings;
};

HttpServer::HttpServer(asio::io_context& io, const tcp::endpoint& endpoint, HttpLimits limits,
                       Handler handler)
    : listener_(std::make_shared<Listener>(io, limits, std::move(handler))) {
  tcp::acceptor& acceptor = listener_->acceptor;
  acceptor.open(endpoint.protocol());
  acceptor.set_option(asio::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(asio::socket_base::max_listen_connections);
  listener_->Accept();
}

HttpServer::~HttpServer() {
  Stop();
}

unsigned short HttpServer::Port() const {
  beast::error_code ignored;
  return listener_->acceptor.local_endpoint(ignored).port();
}

void HttpServer::Stop() {
  asio::post(listener_->acceptor.get_executor(), [listener = listener_] {
    beast::error_code ignored;
    listener->acceptor.close(ignored);
    listener->retry.cancel();
  });
}

}  // namespace tabuleiro::server
