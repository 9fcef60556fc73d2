// What the relay does with hostile and broken clients: it drops them, and the room and its other
// users go on as before.
#include <gtest/gtest.h>

#include "platform/multiplayer/RelayMessages.h"
#include "tests/server/RelayFixture.h"

namespace tabuleiro::tests {
namespace {

using namespace multiplayer;
using namespace multiplayer::relay;

using RelayRefusalTest = RelayFixture;

std::string Frame(std::uint8_t version, std::uint8_t type, const std::string& fields) {
  std::string body;
  body.push_back(static_cast<char>(version));
  body.push_back(static_cast<char>(type));
  body += fields;
  std::string frame(4, '\0');
  const auto length = static_cast<std::uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>((length >> (24 - 8 * i)) & 0xff);
  return frame + body;
}

std::string Length(std::uint32_t length) {
  std::string header(4, '\0');
  for (int i = 0; i < 4; ++i) header[i] = static_cast<char>((length >> (24 - 8 * i)) & 0xff);
  return header;
}

TEST_F(RelayRefusalTest, BrokenAndHostileFramesDropTheirSenderAndNobodyElse) {
  RecordingRelayClient a, b;
  MeetInRoom(a, b, "4_nuvi_7", 3);
  const auto set = static_cast<std::uint8_t>(MessageType::kSetUserVariables);
  FrameWriter manyNames(MessageType::kSetUserVariables);
  std::vector<UserVariable> tooMany;
  for (int i = 0; i < 33; ++i) tooMany.push_back(UserVariable::Int("v" + std::to_string(i), i));
  WriteVariables(manyNames, tooMany);
  const std::string tooManyNames = manyNames.Finish();
  FrameWriter oneSetWriter(MessageType::kSetUserVariables);
  WriteVariables(oneSetWriter, {UserVariable::Int("f", 1)});
  const std::string oneSet = oneSetWriter.Finish();
  std::string flood;
  for (int i = 0; i < 500; ++i) flood += oneSet;
  struct Case {
    const char* what;
    bool login;  // log in and join the room first
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a frame over the size limit", true, Length(kDefaultFrameLimit + 1) + std::string(64, 'x')},
      {"a huge length", false, Length(0xffffffff)},
      {"a frame with no type", true, Length(1) + std::string(1, '\1')},
      {"another version", false, Frame(2, 64, "")},
      {"an unknown type", true, Frame(1, 200, "")},
      {"a server's message", true, Frame(1, static_cast<std::uint8_t>(MessageType::kRoomJoin), "")},
      {"anything but a login first", false, FrameWriter(MessageType::kPing).Finish()},
      {"a login with bytes after it", false,
       Frame(1, 64,
             std::string("\0\x0d"
                         "BasicExamples\0\1x\0\1s!",
                         23))},
      {"a text longer than its frame", true, Frame(1, 65, std::string("\x10\0ab", 4))},
      {"a variable of no known type", true, Frame(1, set, std::string("\0\1\0\1v\x07", 6))},
      {"a variable without a name", true, Frame(1, set, std::string("\0\1\0\0\0\0\0\0\1", 9))},
      {"another user's id before the variables", true,
       Frame(1, set, std::string("\0\0\0\2\0\1\0\5campo\0\0\0\0\3", 16))},
      {"more variable names than a user may hold", true, tooManyNames},
      {"a flood of sets", true, flood},
  };
  int sets = 0;
  for (const Case& hostile : cases) {
    RawRelaySocket socket(Port());
    if (hostile.login) {
      const std::string name = "raw-" + std::to_string(sets);
      ASSERT_TRUE(socket.Login(name, RelaySecretOf(name))) << hostile.what;
      socket.Write(FrameWriter(MessageType::kJoinRoom).Text("4_nuvi_7").Finish());
    } else {
      ASSERT_TRUE(socket.ReadFrame()) << hostile.what;  // the welcome
    }
    socket.Write(hostile.bytes);
    EXPECT_TRUE(socket.ClosedWithin(2)) << hostile.what;
    // The room's users carry on, their order unbroken.
    a.client.SetUserVariables({UserVariable::Int("campo", ++sets)});
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
      return a.Updates("campo").size() == static_cast<std::size_t>(sets) &&
             b.Updates("campo").size() == static_cast<std::size_t>(sets);
    })) << hostile.what;
  }
  EXPECT_EQ(a.Updates("campo"), b.Updates("campo"));
  EXPECT_EQ(a.Count(EventType::kConnectionLost) + b.Count(EventType::kConnectionLost), 0);
  PumpUntil({&a, &b}, [&] { return a.client.RoomUsers().size() == 2; });
  EXPECT_EQ(a.client.RoomUsers().size(), 2u);
}

TEST_F(RelayRefusalTest, ASlowReaderIsDisconnectedWithoutHoldingUpItsRoom) {
  // The slow reader sends no pings: the idle time must not be what drops it. The sender may send
  // its burst at once, to overrun the reader quickly.
  server::RelaySettings settings = ShortRelaySettings();
  settings.idle = std::chrono::seconds(30);
  settings.setsBurst = 1000;
  Restart(settings);
  RecordingRelayClient a, b;
  MeetInRoom(a, b, "2_seca_5", 3);
  RawRelaySocket slow(Port(), 4096);
  ASSERT_TRUE(slow.Login("slow", RelaySecretOf("slow")));
  slow.Write(FrameWriter(MessageType::kJoinRoom).Text("2_seca_5").Finish());
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Last(EventType::kUserCountChange)->userCount == 3; }));
  // More than the slow reader's socket buffers hold, so frames wait for it; it reads nothing. Less
  // than a client's queue bound, so only the time they wait can tell it from the normal readers,
  // which the burst puts behind for a moment too.
  constexpr int kSets = 400;
  const std::string padding(2000, 'p');
  for (int i = 0; i < kSets; ++i)
    a.client.SetUserVariables({UserVariable::Int("campo", i), UserVariable::Text("pad", padding)});
  ASSERT_TRUE(PumpUntil(
      {&a, &b},
      [&] {
        return a.Count(EventType::kUserVariablesUpdate) == kSets &&
               b.Count(EventType::kUserVariablesUpdate) == kSets && a.Count(EventType::kUserExitRoom) == 1;
      },
      20));
  EXPECT_EQ(a.Last(EventType::kUserExitRoom)->user.name, "slow");
  EXPECT_EQ(a.Updates("campo"), b.Updates("campo"));
  EXPECT_EQ(b.Updates("campo").back(), a.client.MySelf().name + ":" + std::to_string(kSets - 1));
  EXPECT_TRUE(slow.ClosedWithin(5));
}

TEST_F(RelayRefusalTest, ClientsThatDoNotLogInOrThenGoSilentAreDropped) {
  RawRelaySocket silent(Port());
  EXPECT_TRUE(silent.ClosedWithin(3));

  RawRelaySocket quiet(Port());
  ASSERT_TRUE(quiet.Login("quiet", RelaySecretOf("quiet")));
  EXPECT_TRUE(quiet.ClosedWithin(3));

  // A refused login does not put the handshake's end off.
  RawRelaySocket stranger(Port());
  ASSERT_TRUE(stranger.ReadFrame());
  stranger.Write(
      FrameWriter(MessageType::kLogin).Text("OtherZone").Text("x").Text(RelaySecretOf("x")).Finish());
  const auto refused = stranger.ReadFrame();
  ASSERT_TRUE(refused);
  FrameReader reader(*refused);
  EXPECT_EQ(reader.type(), MessageType::kLoginError);
  EXPECT_EQ(reader.Text(), "Zone not found: OtherZone");
  EXPECT_TRUE(stranger.ClosedWithin(3));
}

TEST_F(RelayRefusalTest, ConnectionsOverTheCapsAreClosedAtOnce) {
  server::RelaySettings settings = ShortRelaySettings();
  settings.maxConnections = 3;
  settings.maxConnectionsPerAddress = 2;
  Restart(settings);
  auto first = std::make_unique<RawRelaySocket>(Port());
  RawRelaySocket second(Port());
  ASSERT_TRUE(first->ReadFrame() && second.ReadFrame());  // welcomed
  RawRelaySocket thirdFromThere(Port());
  EXPECT_FALSE(thirdFromThere.ReadFrame()) << "over the cap of one address";
  RawRelaySocket elsewhere(Port(), 0, "127.0.0.2");
  ASSERT_TRUE(elsewhere.ReadFrame());
  RawRelaySocket fourth(Port(), 0, "127.0.0.3");
  EXPECT_FALSE(fourth.ReadFrame()) << "over the cap in all";
  // A connection that ends gives its place back.
  first.reset();
  ASSERT_TRUE(PumpUntil({}, [&] { return RawRelaySocket(Port()).ReadFrame().has_value(); }));
}

TEST_F(RelayRefusalTest, TheGamesClientPingsWithinTheIdleTimeAndStays) {
  RecordingRelayClient pinging;
  ASSERT_TRUE(LogIn(pinging, "pinging"));
  PumpUntil(
      {&pinging}, [] { return false; }, 1.5);
  EXPECT_TRUE(pinging.client.IsConnected());
  EXPECT_EQ(pinging.Count(EventType::kConnectionLost), 0);
}

}  // namespace
}  // namespace tabuleiro::tests
