// The relay's rooms through the game's own client: one order for every user of a room, user
// counts, exits, the room list, and the joins it refuses.
#include <gtest/gtest.h>

#include <functional>

#include "tests/server/RelayFixture.h"

namespace tabuleiro::tests {
namespace {

using namespace multiplayer;

using RelayRoomTest = RelayFixture;

TEST_F(RelayRoomTest, BothUsersSeeEverySetInOneOrderTheSenderIncluded) {
  RecordingRelayClient a, b;
  MeetInRoom(a, b, "3_seca_100");
  // The joiner learns who was there, and both are told of two users.
  const Event* joined = b.Last(EventType::kRoomJoin);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->room, "3_seca_100");
  ASSERT_EQ(joined->roomUsers.size(), 2u);
  EXPECT_EQ(b.Last(EventType::kUserCountChange)->userCount, 2);

  // Both send at once; a value sent again unchanged is still a set of its own.
  constexpr int kSets = 60;
  for (int i = 0; i < kSets; ++i) {
    a.client.SetUserVariables({UserVariable::Int("campo", i % 3 == 0 ? 7 : i)});
    b.client.SetUserVariables({UserVariable::Int("campo", 1000 + i), UserVariable::Text("nome", "Bia")});
  }
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
    return a.Updates("campo").size() == 2 * kSets && b.Updates("campo").size() == 2 * kSets;
  }));
  EXPECT_EQ(a.Updates("campo"), b.Updates("campo"));
  std::vector<std::string> fromA;
  for (const std::string& update : a.Updates("campo")) {
    if (update.starts_with("a-")) fromA.push_back(update);
  }
  ASSERT_EQ(fromA.size(), static_cast<std::size_t>(kSets));
  for (int i = 0; i < kSets; ++i) EXPECT_EQ(fromA[i], "a-3_seca_100:" + std::to_string(i % 3 == 0 ? 7 : i));

  // An update names what the sender set, and the user it carries has all its variables.
  const Event* last = a.Last(EventType::kUserVariablesUpdate);
  if (last->user.name == "b-3_seca_100") {
    EXPECT_EQ(last->changedVariables, (std::vector<std::string>{"campo", "nome"}));
  }
  for (const User& user : a.client.RoomUsers()) {
    if (user.name == "b-3_seca_100") {
      EXPECT_EQ(user.Variable("nome")->textValue, "Bia");
    }
  }
  EXPECT_EQ(b.client.MySelf().Variable("nome")->textValue, "Bia");
}

TEST_F(RelayRoomTest, AUserLeavingIsAnExitAndACountAndTheRoomListFollows) {
  RecordingRelayClient a, b, c;
  MeetInRoom(a, b, "5_seca_1");
  ASSERT_TRUE(LogIn(c, "c"));
  ASSERT_EQ(c.client.RoomList().size(), 1u);
  EXPECT_EQ(c.client.RoomList()[0].name, "5_seca_1");
  EXPECT_EQ(c.client.RoomList()[0].userCount, 2);
  EXPECT_EQ(c.client.RoomList()[0].maxUsers, 2);

  // Users of a full room are not told of the list's changes while their match goes on...
  RecordingRelayClient d;
  ASSERT_TRUE(LogIn(d, "d"));
  d.client.CreateRoom(RoomSettings{"7_seca_4", 2, true, 0});
  ASSERT_TRUE(PumpUntil({&a, &c, &d}, [&] { return c.client.RoomList().size() == 2; }));
  EXPECT_EQ(a.client.RoomList().size(), 1u);

  const int bId = b.client.MySelf().id;
  b.client.Disconnect();
  ASSERT_TRUE(PumpUntil({&a, &c}, [&] {
    return a.Count(EventType::kUserExitRoom) == 1 && a.Last(EventType::kUserCountChange)->userCount == 1 &&
           c.client.RoomList().size() == 2 && c.client.RoomList()[0].userCount == 1;
  }));
  // ...and are sent the whole list again once their room has space.
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.client.RoomList().size() == 2; }));
  d.client.Disconnect();
  EXPECT_EQ(a.Last(EventType::kUserExitRoom)->user.id, bId);
  EXPECT_EQ(a.client.RoomUsers().size(), 1u);

  a.client.Disconnect();
  ASSERT_TRUE(PumpUntil({&c}, [&] { return c.client.RoomList().empty(); }));
  // The name is free again.
  c.client.CreateRoom(RoomSettings{"5_seca_1", 2, true, 0});
  ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count(EventType::kRoomJoin) == 1; }));
}

TEST_F(RelayRoomTest, JoinsThatCannotBeAreRefusedAndTheRoomGoesOn) {
  RecordingRelayClient a, b, c;
  MeetInRoom(a, b, "1_pia_9");
  ASSERT_TRUE(LogIn(c, "c"));
  struct Case {
    const char* what;
    RecordingRelayClient* who;
    std::function<void()> request;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a full room", &c, [&] { c.client.JoinRoom("1_pia_9"); }, "Room is full: 1_pia_9"},
      {"a room that is not there", &c, [&] { c.client.JoinRoom("2_pia_9"); }, "Room not found: 2_pia_9"},
      {"a name taken", &c,
       [&] {
         c.client.CreateRoom(RoomSettings{"1_pia_9", 2, true, 0});
       },
       "Room already exists: 1_pia_9"},
      {"too many users", &c,
       [&] {
         c.client.CreateRoom(RoomSettings{"big", 5000, true, 0});
       },
       "A room holds 1 to 20 users"},
      {"a second room", &a, [&] { a.client.JoinRoom("other"); }, "Already in a room"},
      {"a second room made", &b,
       [&] {
         b.client.CreateRoom(RoomSettings{"other", 2, true, 0});
       },
       "Already in a room"},
  };
  for (const Case& refused : cases) {
    const int before = refused.who->Count(EventType::kRoomJoinError);
    refused.request();
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] {
      return refused.who->Count(EventType::kRoomJoinError) > before;
    })) << refused.what;
    EXPECT_EQ(refused.who->Last(EventType::kRoomJoinError)->message, refused.message) << refused.what;
  }
  // The refused client, after all that, can still make its own room.
  c.client.CreateRoom(RoomSettings{"2_pia_3", 2, true, 0});
  ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count(EventType::kRoomJoin) == 1; }));
  a.client.SetUserVariables({UserVariable::Int("campo", 4)});
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.Updates("campo").size() == 1; }));
  EXPECT_EQ(a.client.RoomUsers().size(), 2u);
}

TEST_F(RelayRoomTest, ASecondLoginUnderANameInUseIsRefused) {
  RecordingRelayClient first, second;
  ASSERT_TRUE(LogIn(first, "1520"));
  EXPECT_FALSE(LogIn(second, "1520"));
  ASSERT_NE(second.Last(EventType::kLoginError), nullptr);
  EXPECT_EQ(second.Last(EventType::kLoginError)->message, "User name already logged in: 1520");
  first.client.Disconnect();
  RecordingRelayClient third;
  ASSERT_TRUE(PumpUntil({}, [&] { return LogIn(third, "1520"); }));
}

}  // namespace
}  // namespace tabuleiro::tests
