// The game's relay client against a running tabuleiro-server: how a connection starts, ends and
// breaks, as the components see it.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "tests/support/RecordingRelayClient.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

using namespace multiplayer;

// A loopback port with nobody listening on it.
int ClosedPort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

TEST(RelayClientTest, NoRelayListeningIsAFailedConnectionEvent) {
  RecordingRelayClient recorder;
  EXPECT_FALSE(recorder.ConnectAndLogin(ClosedPort(), "100", "secret"));
  const Event* connection = recorder.Last(EventType::kConnection);
  ASSERT_NE(connection, nullptr);
  EXPECT_FALSE(connection->success);
  EXPECT_FALSE(connection->message.empty());
  EXPECT_FALSE(recorder.client.IsConnected());
  EXPECT_EQ(recorder.Count(EventType::kConnectionLost), 0);
}

class RelayClientServerTest : public ::testing::Test {
 protected:
  TempDir dir;
  ServerProcess server{dir.Path(), 0, {"--relay-idle", "0.6"}};
  const ServerProcess::Player ana = server.RegisterAnonim("phone-a", "Ana");
  const ServerProcess::Player bia = server.RegisterAnonim("phone-b", "Bia");
  bool LogIn(RecordingRelayClient& client, const ServerProcess::Player& player) {
    return client.ConnectAndLogin(server.RelayPort(), std::to_string(player.id), player.secret);
  }
};

TEST_F(RelayClientServerTest, TheServerKilledMidSessionIsAConnectionLostOnBothSides) {
  RecordingRelayClient a, b;
  ASSERT_TRUE(LogIn(a, ana));
  ASSERT_TRUE(LogIn(b, bia));
  a.client.CreateRoom(RoomSettings{"3_seca_100", 2, true, 0});
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.client.RoomList().size() == 1; }));
  b.client.JoinRoom("3_seca_100");
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.client.RoomUsers().size() == 2; }));
  // Quiet for longer than the relay's idle time: the client's pings keep it.
  PumpUntil(
      {&a, &b}, [] { return false; }, 1.2);
  ASSERT_TRUE(a.client.IsConnected() && b.client.IsConnected());

  server.Kill();
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
    return a.Count(EventType::kConnectionLost) == 1 && b.Count(EventType::kConnectionLost) == 1;
  }));
  EXPECT_FALSE(a.client.IsConnected());
  EXPECT_FALSE(b.client.IsConnected());
  EXPECT_TRUE(a.client.RoomUsers().empty());
  EXPECT_FALSE(a.Last(EventType::kConnectionLost)->message.empty());
}

TEST_F(RelayClientServerTest, ADisconnectIsSilentAndTheSameClientConnectsAgain) {
  RecordingRelayClient a;
  ASSERT_TRUE(LogIn(a, ana));
  a.client.CreateRoom(RoomSettings{"1_pia_100", 2, true, 0});
  // Whatever was on its way when the player left is not delivered, and no loss is reported.
  a.client.Disconnect();
  const std::size_t before = a.events.size();
  PumpUntil(
      {&a}, [] { return false; }, 0.3);
  EXPECT_EQ(a.events.size(), before);
  EXPECT_FALSE(a.client.IsConnected());

  // The player's name is free again (at once, or as soon as the relay has seen the close).
  ASSERT_TRUE(PumpUntil({&a}, [&] {
    a.events.clear();
    return LogIn(a, ana);
  }));
  EXPECT_TRUE(a.client.RoomList().empty());
}

}  // namespace
}  // namespace tabuleiro::tests
