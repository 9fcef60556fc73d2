/*
 * Checks whether a host can be reached by starting a non-blocking TCP connection and polling it
 * later. Start opens the socket, Answered looks at it without waiting, and Cancel closes it; a
 * socket_ of -1 means no attempt is under way. The result outlives the socket in answered_ until
 * the next Start.
 */
#include "backend/ConnectivityProbe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace tabuleiro {

TcpConnectivityProbe::TcpConnectivityProbe(std::string host, int port)
    : host_(std::move(host)), port_(port) {}

TcpConnectivityProbe TcpConnectivityProbe::ForAddress(const std::string& address) {
  std::string rest = address;
  int port = rest.starts_with("https://") ? 443 : 80;
  if (const std::size_t scheme = rest.find("://"); scheme != std::string::npos)
    rest = rest.substr(scheme + 3);
  rest = rest.substr(0, rest.find('/'));
  std::string host = rest;
  // A bracketed IPv6 address has colons of its own, so the port is looked for only after the ']':
  // "[::1]:8080" gives host "::1" and port 8080.
  if (rest.starts_with('[')) {  // [v6]:port
    const std::size_t close = rest.find(']');
    host = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (close != std::string::npos && close + 1 < rest.size() && rest[close + 1] == ':') {
      port = std::atoi(rest.c_str() + close + 2);
    }
  } else if (const std::size_t colon = rest.rfind(':'); colon != std::string::npos) {
    host = rest.substr(0, colon);
    port = std::atoi(rest.c_str() + colon + 1);
  }
  return TcpConnectivityProbe(host, port);
}

TcpConnectivityProbe::~TcpConnectivityProbe() {
  Cancel();
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs to
// this object.
TcpConnectivityProbe::TcpConnectivityProbe(TcpConnectivityProbe&& other) noexcept
    : host_(std::move(other.host_)),
      port_(other.port_),
      socket_(std::exchange(other.socket_, -1)),
      answered_(other.answered_) {}

void TcpConnectivityProbe::Start() {
  Cancel();
  answered_ = false;
  // Only numeric addresses are tried here: a name lookup could block the frame.
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found) != 0 || found == nullptr)
    return;
  socket_ = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // EINPROGRESS is the normal reply of a non-blocking connect; other errors end the attempt at
  // once.
  if (socket_ >= 0 && connect(socket_, found->ai_addr, found->ai_addrlen) != 0 && errno != EINPROGRESS)
    Cancel();
  freeaddrinfo(found);
}

bool TcpConnectivityProbe::Answered() {
  if (answered_ || socket_ < 0) return answered_;
  pollfd waiting{socket_, POLLOUT, 0};
  // A timeout of 0 returns immediately, and 0 ready descriptors means the connection is still
  // being made.
  if (poll(&waiting, 1, 0) <= 0) return false;
  int error = 0;
  socklen_t length = sizeof error;
  // A socket also becomes ready when connecting failed, so SO_ERROR decides between the two.
  getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length);
  answered_ = error == 0;
  Cancel();  // a refused connection is over too; the probe then times out
  return answered_;
}

// answered_ is left alone, because Answered calls this right after setting it. Repeated calls do
// nothing more.
void TcpConnectivityProbe::Cancel() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
}

}  // namespace tabuleiro
