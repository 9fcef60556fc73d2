// The room the back end names for an accepted challenge is its two players' alone: nobody else sees
// it listed, makes it or joins it, whether one relay serves the rooms or several share them in
// Redis, each asking the back end over the one database.
#include <gtest/gtest.h>

#include "server/storage/SqliteDatabase.h"
#include "tests/server/BackEndFixture.h"
#include "tests/server/RelayFixture.h"
#include "tests/support/RedisInstance.h"

namespace tabuleiro::tests {
namespace {

using namespace multiplayer;

class RelayChallengeRoomTest : public BackEndFixture {
 protected:
  struct Player {
    std::string id;  // the relay's user name
    std::string secret;
  };

  void SetUp() override {
    BackEndFixture::SetUp();
    ana = AsPlayer(RegisterUser("Ana", "1001"));
    bea = AsPlayer(RegisterUser("Bea", "1002"));
    cid = AsPlayer(RegisterAnonim("phone-c", "Cid"), true);
    ASSERT_EQ(Post("desafiar.php?functionName=InserirDesafio",
                   {{"player", ana.id}, {"aposta", "50"}, {"gmode", "1"}, {"guest", "1002"}}, ana.secret)
                  .status,
              200);
    const server::WebAnswer accepted = Post("desafiar.php?functionName=AcceptDesafio",
                                            {{"player", "1001"}, {"guestfb", "1002"}}, bea.secret);
    ASSERT_EQ(accepted.status, 200) << accepted.body;
    // "1001_1_ROOM+"
    room = accepted.body.substr(7, accepted.body.size() - 8);
    ASSERT_TRUE(room.starts_with("desafio")) << accepted.body;
  }

  // The player's id is the answer's first field for an account, its second for a nickname.
  static Player AsPlayer(const Device& device, bool nickname = false) {
    const std::size_t start = nickname ? device.answer.find('_') + 1 : 0;
    return Player{device.answer.substr(start, device.answer.find('_', start) - start), device.secret};
  }

  // Relays that ask a back end who may log in and who may enter a room: one relay, or two sharing
  // the rooms in Redis, each with a back end of its own over the one database, as two servers are.
  void StartRelays(bool shared) {
    relays.clear();
    server::RelaySettings settings = ShortRelaySettings();
    if (shared) {
      settings.redis = redis->Url();
      otherDatabase = std::make_unique<server::SqliteDatabase>(dir / "backend.db", 2);
      server::ServiceSettings service;
      service.dataDir = dir.Path();
      service.clock = [this] { return now; };
      otherBackEnd = std::make_unique<server::BackEnd>(*otherDatabase, service);
    }
    for (server::BackEnd* asked : {backEnd.get(), otherBackEnd.get()}) {
      if (!asked) continue;
      relays.push_back(std::make_unique<InProcessRelay>(
          settings,
          [asked](const std::string& name, const std::string& secret) {
            return asked->DeviceHoldsPlayer(secret, name);
          },
          [asked](const std::string& name) { return asked->RoomKeptFor(name); }));
    }
  }

  static bool LogIn(RecordingRelayClient& client, const InProcessRelay& relay, const Player& player) {
    return client.ConnectAndLogin(relay.Port(), player.id, player.secret);
  }

  static bool Listed(const RecordingRelayClient& client, const std::string& name) {
    for (const RoomSummary& listed : client.client.RoomList()) {
      if (listed.name == name) return true;
    }
    return false;
  }

  Player ana, bea, cid;
  std::string room;
  // Each outlives the relays that use it.
  std::unique_ptr<RedisInstance> redis;
  std::unique_ptr<server::Database> otherDatabase;
  std::unique_ptr<server::BackEnd> otherBackEnd;
  std::vector<std::unique_ptr<InProcessRelay>> relays;
};

TEST_F(RelayChallengeRoomTest, OnlyTheTwoPlayersOfTheChallengeEnterItsRoom) {
  std::string why;
  redis = RedisInstance::Start(&why);
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "two relays sharing Redis" : "one relay");
    if (shared && !redis) GTEST_SKIP() << "Redis case skipped: " << why;
    StartRelays(shared);
    // The challenger on the first relay; the guest and the stranger on the last.
    const InProcessRelay& first = *relays.front();
    const InProcessRelay& last = *relays.back();
    RecordingRelayClient a, b, c;
    ASSERT_TRUE(LogIn(a, first, ana));
    ASSERT_TRUE(LogIn(b, last, bea));
    ASSERT_TRUE(LogIn(c, last, cid));

    const std::string kept = "Room kept for the players of its challenge: ";
    // Not made by a stranger before the players come, nor under a name no accepted challenge has.
    const std::string forged = "desafio" + std::to_string(999) + "0badf00d";
    c.client.CreateRoom(RoomSettings{room, 2, true, 0});
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count(EventType::kRoomJoinError) == 1; }));
    EXPECT_EQ(c.Last(EventType::kRoomJoinError)->message, kept + room);
    a.client.CreateRoom(RoomSettings{forged, 2, true, 0});
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Count(EventType::kRoomJoinError) == 1; }));
    EXPECT_EQ(a.Last(EventType::kRoomJoinError)->message, kept + forged);

    // The challenger makes it: the guest sees it listed, the stranger beside her does not.
    a.client.CreateRoom(RoomSettings{room, 2, true, 0});
    ASSERT_TRUE(
        PumpUntil({&a, &b, &c}, [&] { return a.Count(EventType::kRoomJoin) == 1 && Listed(b, room); }));
    EXPECT_FALSE(Listed(c, room));

    // A stranger who knows the name is refused, and the room still waits for the guest.
    c.client.JoinRoom(room);
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count(EventType::kRoomJoinError) == 2; }));
    EXPECT_EQ(c.Last(EventType::kRoomJoinError)->message, kept + room);
    b.client.JoinRoom(room);
    ASSERT_TRUE(PumpUntil(
        {&a, &b}, [&] { return a.client.RoomUsers().size() == 2 && b.client.RoomUsers().size() == 2; }));
    a.client.SetUserVariables({UserVariable::Int("campo", 2)});
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.Updates("campo").size() == 1; }));
    EXPECT_TRUE(c.client.IsConnected());
  }
}

// The back end's answer, for the room and for names that only look like it.
TEST_F(RelayChallengeRoomTest, TheBackEndKeepsTheRoomOfAnAcceptedChallengeAlone) {
  const std::vector<std::string> players = {ana.id, bea.id};
  const std::vector<std::string> nobody;
  std::string otherMark = room;
  otherMark.back() = otherMark.back() == '0' ? '1' : '0';
  struct Case {
    std::string room;
    std::optional<std::vector<std::string>> keptFor;
  };
  const std::vector<Case> cases = {
      {room, players},
      {"3_seca_" + ana.id, std::nullopt},
      {"Desafio1", std::nullopt},
      {otherMark, nobody},
      {room.substr(0, room.size() - 1), nobody},
      {room + "0", nobody},
      {"desafio", nobody},
      {"desafio-10badf00d", nobody},
      {"desafio99999999999999999999990badf00d", nobody},
  };
  for (const Case& asked : cases) EXPECT_EQ(backEnd->RoomKeptFor(asked.room), asked.keptFor) << asked.room;
}

}  // namespace
}  // namespace tabuleiro::tests
