#include "tests/server/RelayFixture.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>

#include "platform/multiplayer/RelayProtocol.h"

namespace tabuleiro::tests {

namespace asio = boost::asio;
using namespace multiplayer;
using namespace multiplayer::relay;

RawRelaySocket::RawRelaySocket(int port, int receiveBuffer, const char* from) {
  socket_.open(asio::ip::tcp::v4());
  socket_.bind({asio::ip::make_address(from), 0});
  if (receiveBuffer > 0) socket_.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
  timeval wait{3, 0};
  ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  socket_.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
}

void RawRelaySocket::Write(const std::string& bytes) {
  boost::system::error_code ignored;
  asio::write(socket_, asio::buffer(bytes), ignored);
}

bool RawRelaySocket::ReadExactly(char* into, std::size_t size) {
  boost::system::error_code error;
  asio::read(socket_, asio::buffer(into, size), error);
  return !error;
}

std::optional<std::string> RawRelaySocket::ReadFrame() {
  unsigned char header[kHeaderBytes];
  if (!ReadExactly(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  std::string body(ReadLength(header), '\0');
  if (!ReadExactly(body.data(), body.size())) return std::nullopt;
  return body;
}

bool RawRelaySocket::Login(const std::string& name, const std::string& secret) {
  const auto welcome = ReadFrame();
  if (!welcome || FrameReader(*welcome).type() != MessageType::kWelcome) return false;
  Write(FrameWriter(MessageType::kLogin).Text("BasicExamples").Text(name).Text(secret).Finish());
  const auto answer = ReadFrame();
  return answer && FrameReader(*answer).type() == MessageType::kLoginDone;
}

bool RawRelaySocket::ClosedWithin(double seconds) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < limit) {
    char bytes[65536];
    boost::system::error_code error;
    socket_.read_some(asio::buffer(bytes), error);
    if (error == asio::error::eof || error == asio::error::connection_reset) return true;
    // A timed-out read (EAGAIN) just goes round again.
  }
  return false;
}

InProcessRelay::InProcessRelay(server::RelaySettings settings, server::LoginCheck checkLogin,
                               server::RoomAccess roomAccess)
    : server_(std::make_unique<server::RelayServer>(
          io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0), std::move(settings),
          std::move(checkLogin), std::move(roomAccess))) {
  for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { io_.run(); });
}

InProcessRelay::~InProcessRelay() {
  server_->Stop();
  io_.stop();
  for (std::thread& thread : threads_) thread.join();
  // The clients' closes that the threads did not get to.
  io_.restart();
  io_.poll();
  server_.reset();
}

RelayFixture::RelayFixture() {
  Restart(ShortRelaySettings());
}

server::RelaySettings ShortRelaySettings() {
  server::RelaySettings settings;
  settings.handshake = std::chrono::milliseconds(300);
  settings.idle = std::chrono::milliseconds(600);
  settings.sendLag = std::chrono::milliseconds(1000);
  return settings;
}

std::string RelaySecretOf(const std::string& name) {
  return "proof of " + name;
}

server::LoginCheck TestLoginCheck() {
  return [](const std::string& name, const std::string& secret) { return secret == RelaySecretOf(name); };
}

void RelayFixture::Restart(server::RelaySettings settings) {
  relay_.reset();
  relay_ = std::make_unique<InProcessRelay>(std::move(settings), TestLoginCheck());
}

bool LogIn(RecordingRelayClient& client, int port, const std::string& name) {
  return client.ConnectAndLogin(port, name, RelaySecretOf(name));
}

void MeetInRoom(RecordingRelayClient& a, int portA, RecordingRelayClient& b, int portB,
                const std::string& room, int maxUsers) {
  ASSERT_TRUE(LogIn(a, portA, "a-" + room));
  ASSERT_TRUE(LogIn(b, portB, "b-" + room));
  a.client.CreateRoom(RoomSettings{room, maxUsers, true, 0});
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Count(EventType::kUserCountChange) == 1; }));
  b.client.JoinRoom(room);
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
    return a.Count(EventType::kUserCountChange) == 2 && b.Count(EventType::kUserCountChange) == 1;
  }));
}

}  // namespace tabuleiro::tests
