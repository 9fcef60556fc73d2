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
  // `receiveBuffer` > 0 makes the socket's receive buffer that small (a slow reader).
  explicit RawRelaySocket(int port, int receiveBuffer = 0);

  void Write(const std::string& bytes);
  // The body of the next frame; empty when the connection ended (or nothing came in time).
  std::optional<std::string> ReadFrame();
  // Logs in as `name` after the welcome; true when the login was answered with success.
  bool Login(const std::string& name);
  // True when the relay closes the connection within `seconds` (frames before that are skipped).
  bool ClosedWithin(double seconds);

 private:
  bool ReadExactly(char* into, std::size_t size);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_{io_};
};

// An in-process relay on a free loopback port, on two threads, with short timeouts.
class RelayFixture : public ::testing::Test {
 protected:
  RelayFixture();
  ~RelayFixture() override;
  // Restarts the relay with other settings (before any client connected).
  void Restart(server::RelaySettings settings);
  int Port() const { return server_->Port(); }
  static server::RelaySettings TestSettings();
  // Logs both clients in, A creates a two-user room `room` and B joins it; asserts it all happened.
  void MeetInRoom(RecordingRelayClient& a, RecordingRelayClient& b, const std::string& room,
                  int maxUsers = 2);

 private:
  void Start(server::RelaySettings settings);
  void Shutdown();

  std::unique_ptr<boost::asio::io_context> io_;
  std::unique_ptr<server::RelayServer> server_;
  std::vector<std::thread> threads_;
};

}  // namespace tabuleiro::tests
