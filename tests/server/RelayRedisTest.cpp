// Two relays that keep their rooms in one Redis serve one room together: a client on each sees
// the same room, the same order of sets, the same counts and exits, and a full room is full for
// both.
#include <gtest/gtest.h>

#include "tests/server/RelayFixture.h"
#include "tests/support/RedisInstance.h"
#include "tests/support/ServerProcess.h"

namespace tabuleiro::tests {
namespace {

using namespace multiplayer;

class RelayRedisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    redis = RedisInstance::Start(&why);
    if (!redis) GTEST_SKIP() << "Redis tests skipped: " << why;
    server::RelaySettings settings = ShortRelaySettings();
    settings.redis = redis->Url();
    first = std::make_unique<InProcessRelay>(settings, TestLoginCheck());
    second = std::make_unique<InProcessRelay>(settings, TestLoginCheck());
  }
  static bool LogIn(RecordingRelayClient& client, const InProcessRelay& relay, const std::string& name) {
    return tests::LogIn(client, relay.Port(), name);
  }

  std::unique_ptr<RedisInstance> redis;
  std::unique_ptr<InProcessRelay> first, second;
};

TEST_F(RelayRedisTest, TwoRelaysServeOneRoomInOneOrder) {
  RecordingRelayClient a, b, c;
  ASSERT_TRUE(LogIn(a, *first, "a"));
  ASSERT_TRUE(LogIn(b, *second, "b"));
  ASSERT_TRUE(LogIn(c, *second, "c"));
  EXPECT_NE(a.client.MySelf().id, b.client.MySelf().id);

  // The room made on one relay is in the other's list, and joined through it.
  a.client.CreateRoom(RoomSettings{"3_seca_1", 2, true, 0});
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.client.RoomList().size() == 1; }));
  EXPECT_EQ(b.client.RoomList()[0].userCount, 1);
  b.client.JoinRoom("3_seca_1");
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
    return a.Count(EventType::kUserCountChange) == 2 && b.Count(EventType::kUserCountChange) == 1;
  }));
  EXPECT_EQ(a.Last(EventType::kUserCountChange)->userCount, 2);
  EXPECT_EQ(b.Last(EventType::kUserCountChange)->userCount, 2);
  ASSERT_EQ(b.Last(EventType::kRoomJoin)->roomUsers.size(), 2u);
  EXPECT_EQ(a.client.RoomUsers().size(), 2u);

  // Full for the other relay's clients too.
  c.client.JoinRoom("3_seca_1");
  ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count(EventType::kRoomJoinError) == 1; }));
  EXPECT_EQ(c.Last(EventType::kRoomJoinError)->message, "Room is full: 3_seca_1");

  constexpr int kSets = 60;
  for (int i = 0; i < kSets; ++i) {
    a.client.SetUserVariables({UserVariable::Int("campo", i)});
    b.client.SetUserVariables({UserVariable::Int("campo", 1000 + i), UserVariable::Text("nome", "Bia")});
  }
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
    return a.Updates("campo").size() == 2 * kSets && b.Updates("campo").size() == 2 * kSets;
  }));
  EXPECT_EQ(a.Updates("campo"), b.Updates("campo"));
  // Each sender's sets keep their own order within the room's one.
  std::vector<std::string> fromA;
  for (const std::string& update : a.Updates("campo")) {
    if (update.starts_with("a:")) fromA.push_back(update);
  }
  ASSERT_EQ(fromA.size(), static_cast<std::size_t>(kSets));
  for (int i = 0; i < kSets; ++i) EXPECT_EQ(fromA[i], "a:" + std::to_string(i));
  for (const User& user : a.client.RoomUsers()) {
    if (user.name == "b") {
      EXPECT_EQ(user.Variable("nome")->textValue, "Bia");
    }
  }

  // A connection that ends is an exit and a count on the other relay, and the list follows.
  const int bId = b.client.MySelf().id;
  b.client.Disconnect();
  ASSERT_TRUE(PumpUntil({&a, &c}, [&] {
    return a.Count(EventType::kUserExitRoom) == 1 && a.Last(EventType::kUserCountChange)->userCount == 1 &&
           c.client.RoomList().size() == 1 && c.client.RoomList()[0].userCount == 1;
  }));
  EXPECT_EQ(a.Last(EventType::kUserExitRoom)->user.id, bId);
  a.client.Disconnect();
  ASSERT_TRUE(PumpUntil({&c}, [&] { return c.client.RoomList().empty(); }));
  // The name is free again, on either relay.
  c.client.CreateRoom(RoomSettings{"3_seca_1", 2, true, 0});
  ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count(EventType::kRoomJoin) == 1; }));
}

TEST_F(RelayRedisTest, ARelayThatStopsTakesItsUsersOutOfTheirRooms) {
  RecordingRelayClient a, b;
  MeetInRoom(a, first->Port(), b, second->Port(), "1_pia_1");
  second.reset();
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
    return b.Count(EventType::kConnectionLost) == 1 && a.Count(EventType::kUserExitRoom) == 1 &&
           a.Last(EventType::kUserCountChange)->userCount == 1;
  }));
  // The room has space again, for a client of any relay.
  RecordingRelayClient c;
  ASSERT_TRUE(LogIn(c, *first, "c"));
  c.client.JoinRoom("1_pia_1");
  ASSERT_TRUE(PumpUntil({&a, &c}, [&] { return a.client.RoomUsers().size() == 2; }));
}

// As on one relay, a name is not taken over: a second login under it is refused on every relay
// until the first connection ends, or its relay stops.
TEST_F(RelayRedisTest, ANameInUseOnOneRelayIsRefusedOnTheOther) {
  RecordingRelayClient a, again;
  ASSERT_TRUE(LogIn(a, *first, "1520"));
  EXPECT_FALSE(LogIn(again, *second, "1520"));
  ASSERT_NE(again.Last(EventType::kLoginError), nullptr);
  EXPECT_EQ(again.Last(EventType::kLoginError)->message, "User name already logged in: 1520");
  a.client.Disconnect();
  RecordingRelayClient b;
  ASSERT_TRUE(PumpUntil({}, [&] { return LogIn(b, *second, "1520"); }));
  EXPECT_FALSE(LogIn(again, *first, "1520"));
  second.reset();
  RecordingRelayClient c;
  ASSERT_TRUE(LogIn(c, *first, "1520"));
}

TEST_F(RelayRedisTest, WithRedisGoneJoinsAreRefusedAndTheRelayStays) {
  RecordingRelayClient a;
  ASSERT_TRUE(LogIn(a, *first, "a"));
  redis.reset();
  a.client.CreateRoom(RoomSettings{"1_seca_1", 2, true, 0});
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Count(EventType::kRoomJoinError) == 1; }));
  EXPECT_EQ(a.Last(EventType::kRoomJoinError)->message, "The rooms cannot be reached");
  EXPECT_TRUE(a.client.IsConnected());
  // Whether a name is in use on another relay cannot be told either.
  RecordingRelayClient b;
  EXPECT_FALSE(LogIn(b, *first, "b"));
  ASSERT_NE(b.Last(EventType::kLoginError), nullptr);
  EXPECT_EQ(b.Last(EventType::kLoginError)->message, "The users cannot be reached");
}

// The same through two tabuleiro-server processes on one data folder, their logins checked.
TEST_F(RelayRedisTest, TwoServersShareTheRooms) {
  TempDir dir;
  ServerProcess one(dir.Path(), 0, {"--redis", redis->Url()});
  ServerProcess two(dir.Path(), 0, {"--redis", redis->Url()});
  const ServerProcess::Player ana = one.RegisterAnonim("phone-a", "Ana");
  const ServerProcess::Player bia = two.RegisterAnonim("phone-b", "Bia");
  const ServerProcess::Player caio = two.RegisterAnonim("phone-c", "Caio");
  RecordingRelayClient a, b, c;
  ASSERT_TRUE(a.ConnectAndLogin(one.RelayPort(), std::to_string(ana.id), ana.secret));
  ASSERT_TRUE(b.ConnectAndLogin(two.RelayPort(), std::to_string(bia.id), bia.secret));
  ASSERT_TRUE(c.ConnectAndLogin(two.RelayPort(), std::to_string(caio.id), caio.secret));
  a.client.CreateRoom(RoomSettings{"2_nuvi_" + std::to_string(ana.id), 2, true, 0});
  ASSERT_TRUE(PumpUntil({&b}, [&] { return b.client.RoomList().size() == 1; }));
  b.client.JoinRoom(b.client.RoomList()[0].name);
  ASSERT_TRUE(PumpUntil(
      {&a, &b}, [&] { return a.client.RoomUsers().size() == 2 && b.client.RoomUsers().size() == 2; }));
  c.client.JoinRoom(b.client.RoomList()[0].name);
  ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count(EventType::kRoomJoinError) == 1; }));
  a.client.SetUserVariables({UserVariable::Int("campo", 3)});
  b.client.SetUserVariables({UserVariable::Int("campo", 4)});
  ASSERT_TRUE(
      PumpUntil({&a, &b}, [&] { return a.Updates("campo").size() == 2 && b.Updates("campo").size() == 2; }));
  EXPECT_EQ(a.Updates("campo"), b.Updates("campo"));
}

// A server that is killed runs no leaves: the others find it lost, take its users out and free
// their names. One that only hung is taken for lost alike, and lets its clients go when it wakes,
// rather than keep them in rooms that no longer hold them, under names no longer theirs; it then
// serves rooms again.
TEST_F(RelayRedisTest, TheUsersOfALostServerLeaveTheirRooms) {
  for (const bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed" : "hung");
    TempDir dir;
    ServerProcess one(dir.Path(), 0, {"--redis", redis->Url()});
    ServerProcess two(dir.Path(), 0, {"--redis", redis->Url()});
    const ServerProcess::Player ana = one.RegisterAnonim("phone-a", "Ana");
    const ServerProcess::Player bia = two.RegisterAnonim("phone-b", "Bia");
    const ServerProcess::Player caio = one.RegisterAnonim("phone-c", "Caio");
    const ServerProcess::Player dan = two.RegisterAnonim("phone-d", "Dan");
    RecordingRelayClient a, b, c, d;
    ASSERT_TRUE(a.ConnectAndLogin(one.RelayPort(), std::to_string(ana.id), ana.secret));
    ASSERT_TRUE(b.ConnectAndLogin(two.RelayPort(), std::to_string(bia.id), bia.secret));
    // In no room.
    ASSERT_TRUE(d.ConnectAndLogin(two.RelayPort(), std::to_string(dan.id), dan.secret));
    const std::string room = "1_pia_" + std::to_string(ana.id);
    a.client.CreateRoom(RoomSettings{room, 2, true, 0});
    ASSERT_TRUE(PumpUntil({&b}, [&] { return b.client.RoomList().size() == 1; }));
    b.client.JoinRoom(room);
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.client.RoomUsers().size() == 2; }));

    killed ? two.Kill() : two.Stall();
    // Within the record's life and a sweep, with room to spare on a loaded machine.
    ASSERT_TRUE(PumpUntil(
        {&a},
        [&] {
          return a.Count(EventType::kUserExitRoom) == 1 &&
                 a.Last(EventType::kUserCountChange)->userCount == 1;
        },
        15));
    EXPECT_EQ(a.Last(EventType::kUserExitRoom)->user.name, std::to_string(bia.id));
    // Its users' names are free again, on the relay that stayed.
    RecordingRelayClient again;
    EXPECT_TRUE(again.ConnectAndLogin(one.RelayPort(), std::to_string(bia.id), bia.secret));
    again.client.Disconnect();
    if (!killed) {
      // Its clients go, in a room or not: their names may be another relay's by now.
      two.Resume();
      ASSERT_TRUE(PumpUntil({&b, &d}, [&] {
        return b.Count(EventType::kConnectionLost) == 1 && d.Count(EventType::kConnectionLost) == 1;
      }));
    }
    // A fresh partner, on the relay that stayed or on the one that woke.
    const int port = killed ? one.RelayPort() : two.RelayPort();
    ASSERT_TRUE(c.ConnectAndLogin(port, std::to_string(caio.id), caio.secret));
    ASSERT_TRUE(PumpUntil(
        {&c}, [&] { return c.client.RoomList().size() == 1 && c.client.RoomList()[0].userCount == 1; }));
    c.client.JoinRoom(room);
    ASSERT_TRUE(PumpUntil({&a, &c}, [&] {
      return a.client.RoomUsers().size() == 2 && c.Count(EventType::kRoomJoin) == 1 &&
             c.client.RoomUsers().size() == 2;
    }));
    a.client.SetUserVariables({UserVariable::Int("campo", 3)});
    ASSERT_TRUE(PumpUntil({&a, &c}, [&] { return c.Updates("campo").size() == 1; }));
  }
}

}  // namespace
}  // namespace tabuleiro::tests
