#pragma once

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/relay/RelayServer.h"
#include "tests/support/RecordingRelayClient.h"

namespace tabuleiro::tests {

// A bare socket to the relay, for frames the game's client would never send. Reads wait at most
// a few seconds.
class RawRelaySocket {
 public:
  // `receiveBuffer` > 0 makes the socket's receive buffer that small (a slow reader); `from` is the
  // loopback address it connects from.
  explicit RawRelaySocket(int port, int receiveBuffer = 0, const char* from = "127.0.0.1");

  void Write(const std::string& bytes);
  // The body of the next frame; empty when the connection ended (or nothing came in time).
  std::optional<std::string> ReadFrame();
  // Logs in as `name` with `secret` after the welcome; true when the login was answered with
  // success.
  bool Login(const std::string& name, const std::string& secret);
  // True when the relay closes the connection within `seconds` (frames before that are skipped).
  bool ClosedWithin(double seconds);

 private:
  bool ReadExactly(char* into, std::size_t size);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_{io_};
};

// Relay settings with short timeouts, for tests.
server::RelaySettings ShortRelaySettings();
// The tests' relays take the login of `name` proved by RelaySecretOf(name).
std::string RelaySecretOf(const std::string& name);
server::LoginCheck TestLoginCheck();
// Connects to the relay on `port` and logs the client in as `name` with RelaySecretOf(name).
bool LogIn(RecordingRelayClient& client, int port, const std::string& name);
// Logs both clients in, A on `portA` and B on `portB`, A creates a room `room` and B joins it;
// asserts it all happened.
void MeetInRoom(RecordingRelayClient& a, int portA, RecordingRelayClient& b, int portB,
                const std::string& room, int maxUsers = 2);

// A relay in this process on a free loopback port, on two threads of its own.
class InProcessRelay {
 public:
  InProcessRelay(server::RelaySettings settings, server::LoginCheck checkLogin,
                 server::RoomAccess roomAccess = {});
  ~InProcessRelay();
  InProcessRelay(const InProcessRelay&) = delete;
  InProcessRelay& operator=(const InProcessRelay&) = delete;
  int Port() const { return server_->Port(); }

 private:
  boost::asio::io_context io_{2};
  std::unique_ptr<server::RelayServer> server_;
  std::vector<std::thread> threads_;
};

// An in-process relay with short timeouts and the tests' logins.
class RelayFixture : public ::testing::Test {
 protected:
  RelayFixture();
  // Restarts the relay with other settings (before any client connected).
  void Restart(server::RelaySettings settings);
  int Port() const { return relay_->Port(); }
  bool LogIn(RecordingRelayClient& client, const std::string& name) {
    return tests::LogIn(client, Port(), name);
  }
  // As "a-" + room and "b-" + room.
  void MeetInRoom(RecordingRelayClient& a, RecordingRelayClient& b, const std::string& room,
                  int maxUsers = 2) {
    tests::MeetInRoom(a, Port(), b, Port(), room, maxUsers);
  }

 private:
  std::unique_ptr<InProcessRelay> relay_;
};

}  // namespace tabuleiro::tests
