// Matchmaking against the scripted relay client: the room named after level and variant, the
// widening search for a waiting partner, and the handshake on both sides.
#include <gtest/gtest.h>

#include <algorithm>

#include "online/ConnectionUI.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/ScriptedMultiplayer.h"

namespace tabuleiro::tests {
namespace {

using namespace multiplayer;
using online::ConnectionUI;

class ConnectionUITest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    ConnectionUI::Random = false;
    engine.scenes().Register("Menu", [this](engine::Engine& e, engine::SceneObject&) {
      ui = &e.CreateObject("ConnectionUI").AddComponent<ConnectionUI>();
    });
    engine.scenes().Register("Multiplayer", [](engine::Engine&, engine::SceneObject&) {});
    engine.LoadScene("Menu");
    preferences.SetInt("tipoJogo", 1);
    preferences.SetInt("level1", 5);
    preferences.SetInt("IdPlayer", 100);
    preferences.SetString("completeName", "Ana");
    preferences.SetString("deviceSecret", "s3cret");
  }

  ScriptedMultiplayer& Client() { return *factory.created.back(); }
  // Connects and logs in with the room list given, as the relay would answer.
  void ConnectWith(std::vector<RoomSummary> rooms) {
    ui->OnLoginButton(true);
    Client().QueueConnection(true);
    Client().QueueLogin(1, "100", std::move(rooms));
    engine.Step(kFrame);
  }
  // Seconds of frames until the client in use has disconnected; -1 when it never does.
  double SecondsUntilDisconnect(double limit) {
    ScriptedMultiplayer* client = &Client();
    for (double t = 0; t < limit; t += kFrame) {
      engine.Step(kFrame);
      if (std::count(client->calls.begin(), client->calls.end(), "Disconnect") > 0) return t;
    }
    return -1;
  }
  static User Opponent(int id, std::vector<UserVariable> variables) {
    return User{id, std::to_string(id), std::move(variables)};
  }
  static std::vector<UserVariable> Data(int level, int id, const std::string& name) {
    return {UserVariable::Int("leveladversar", level), UserVariable::Int("idadversa", id),
            UserVariable::Text("nome", name), UserVariable::Text("idfacebook", "nulo")};
  }

  preferences::MemoryPreferences preferences;
  ScriptedMultiplayerFactory factory;
  engine::Engine engine{{.preferences = &preferences, .multiplayer = &factory}};
  ConnectionUI* ui = nullptr;
};

TEST_F(ConnectionUITest, ConnectsLogsInAndCreatesTheRoomOfLevelVariantAndId) {
  ConnectWith({{"5_seca_200", 2, 2}});
  EXPECT_EQ(Client().calls, (std::vector<std::string>{"Connect 127.0.0.1:9933 BasicExamples", "Login 100",
                                                      "CreateRoom 5_seca_100 2"}));
  // The login is proved by the device's secret from the back end.
  EXPECT_EQ(Client().loginSecret, "s3cret");
  EXPECT_TRUE(engine.log().Contains("On Creating Room: 5_seca_100"));
}

TEST_F(ConnectionUITest, TheSearchProbesAWideningWindowOfLevels) {
  struct Case {
    int level;
    std::string room;
    double seconds;  // when the search joins it
  };
  // Level 5: 5, 5, 6, 4, 7, 3, ... one offset every 2.1 s, then only upward probes every 1.4 s.
  // A probe is a containment test: the probe 4_seca finds 14_seca.
  const std::vector<Case> cases = {{5, "7_seca_300", 4.4},
                                   {5, "4_seca_300", 3.0},
                                   {5, "10_seca_300", 10.7},
                                   {5, "14_seca_300", 3.0},
                                   {1, "3_seca_300", 3.7}};
  for (const Case& c : cases) {
    SetUp();
    preferences.SetInt("level1", c.level);
    ConnectWith({{"The Lobby", 0, 100}, {c.room, 1, 2}});
    Client().QueueUserCount(std::to_string(c.level) + "_seca_100", 1);
    const double joined = SecondsUntilDisconnect(20);
    EXPECT_NEAR(joined, c.seconds, 0.05) << c.room;
    // It comes back 0.4 s later for the room it found, and joins it.
    for (int frame = 0; frame < 30; ++frame) engine.Step(kFrame);
    Client().QueueConnection(true);
    Client().QueueLogin(1, "100", {{c.room, 1, 2}});
    engine.Step(kFrame);
    EXPECT_EQ(Client().calls.back(), "JoinRoom " + c.room) << c.room;
    EXPECT_FALSE(ui->primeiro);
  }
}

TEST_F(ConnectionUITest, TheSearchSkipsItsOwnFullForeignAndLowerIdRooms) {
  // Its own room, a full one, names of other shapes and another variant.
  ConnectWith({{"5_seca_100", 1, 2},
               {"5_seca_300", 2, 2},
               {"5_seca_x", 1, 2},
               {"5_seca", 1, 2},
               {"5_pia_400", 1, 2}});
  Client().QueueUserCount("5_seca_100", 1);
  EXPECT_EQ(SecondsUntilDisconnect(6), -1);
  EXPECT_FALSE(ui->EnterRandomRoom("5_seca"));
  // The room list follows the relay's changes.
  Event more;
  more.type = EventType::kRoomListChange;
  more.rooms = {{"15_seca_700", 1, 2}};
  Client().Queue(more);
  engine.Step(kFrame);
  EXPECT_TRUE(ui->EnterRandomRoom("5_seca"));
}

TEST_F(ConnectionUITest, AfterTwoSearchesCrossBothWaitInTheirOwnRoomsAndTheLowerIdJoins) {
  ConnectWith({{"5_seca_50", 1, 2}});
  Client().QueueUserCount("5_seca_100", 1);
  ASSERT_NEAR(SecondsUntilDisconnect(2), 0.2, 0.05);
  for (int frame = 0; frame < 30; ++frame) engine.Step(kFrame);
  // Back 0.4 s later: player 50 has left its room (for this player's, which is gone too).
  Client().QueueConnection(true);
  Client().QueueLogin(1, "100", {{"5_seca_200", 1, 2}});
  engine.Step(kFrame);
  EXPECT_EQ(Client().calls.back(), "CreateRoom 5_seca_100 2");
  // Player 50 is back in its own room too; this player searches again and passes it by.
  Event list;
  list.type = EventType::kRoomListChange;
  list.wholeList = true;
  list.rooms = {{"5_seca_50", 1, 2}, {"5_seca_200", 1, 2}};
  Client().Queue(list);
  Client().QueueUserCount("5_seca_100", 1);
  ASSERT_NEAR(SecondsUntilDisconnect(2), 0.2, 0.05);
  for (int frame = 0; frame < 30; ++frame) engine.Step(kFrame);
  Client().QueueConnection(true);
  Client().QueueLogin(1, "100", {{"5_seca_200", 1, 2}});
  engine.Step(kFrame);
  EXPECT_EQ(Client().calls.back(), "JoinRoom 5_seca_200");
}

TEST_F(ConnectionUITest, TheCreatorSendsItsDataAndTakesTheJoinersDecision) {
  ConnectWith({});
  Client().QueueUserCount("5_seca_100", 1);
  engine.Step(kFrame);
  EXPECT_TRUE(ui->primeiro);
  Client().QueueUserCount("5_seca_100", 2);
  engine.Step(kFrame);
  ASSERT_EQ(Client().sentVariables.size(), 1u);
  EXPECT_EQ(Client().sentVariables[0], Data(5, 100, "Ana"));

  Client().QueueVariables("5_seca_100", Opponent(200, Data(3, 200, "Bia")));
  engine.Step(kFrame);
  EXPECT_EQ(preferences.GetString("nameAdvers"), "Bia");
  EXPECT_EQ(preferences.GetInt("IdAdversario"), 200);
  EXPECT_EQ(preferences.GetInt("LevelAdversario"), 3);
  // Its data went out once: the creator does not answer the joiner's data.
  for (int frame = 0; frame < 60; ++frame) engine.Step(kFrame);
  EXPECT_EQ(Client().sentVariables.size(), 1u);

  Client().QueueVariables("5_seca_100", Opponent(200, {UserVariable::Int("playerVez", 1)}));
  engine.Step(kFrame);
  EXPECT_EQ(preferences.GetInt("firstPlayer"), 1);
  EXPECT_EQ(preferences.GetInt("numPlayer"), 2);
  for (int frame = 0; frame < 80 && engine.sceneName() != "Multiplayer"; ++frame) engine.Step(kFrame);
  EXPECT_EQ(engine.sceneName(), "Multiplayer");
  // The connection goes on into the match, without the menu's listeners.
  // (The menu's listener would leave the server on this exit.)
  Event exit;
  exit.type = EventType::kUserExitRoom;
  Client().Queue(exit);
  Client().ProcessEvents();
  EXPECT_NE(Client().calls.back(), "Disconnect");
}

TEST_F(ConnectionUITest, TheJoinerAnswersWithItsDataAndDecidesWhoMovesFirst) {
  ui->OnLoginButtonClick("5_seca_300", "100");
  Client().QueueConnection(true);
  Client().QueueLogin(1, "100", {{"5_seca_300", 1, 2}});
  engine.Step(kFrame);
  EXPECT_EQ(Client().calls.back(), "JoinRoom 5_seca_300");
  Client().QueueUserCount("5_seca_300", 2);
  engine.Step(kFrame);
  // The creator's data comes before the 0.4 s check: the joiner sends its own once.
  Client().QueueVariables("5_seca_300", Opponent(300, Data(5, 300, "Rui")));
  engine.Step(kFrame);
  for (int frame = 0; frame < 40; ++frame) engine.Step(kFrame);
  ASSERT_EQ(Client().sentVariables.size(), 1u);
  // 1.4 s later: the decision, as the opponent sees it, with the data sent again.
  for (int frame = 0; frame < 60; ++frame) engine.Step(kFrame);
  ASSERT_EQ(Client().sentVariables.size(), 2u);
  std::vector<UserVariable> decided = Data(5, 100, "Ana");
  decided.push_back(UserVariable::Int("playerVez", 1 - ui->playerVez));
  EXPECT_EQ(Client().sentVariables[1], decided);
  EXPECT_EQ(preferences.GetInt("firstPlayer"), ui->playerVez);
  // Updates about this player itself are not the opponent's.
  Client().QueueVariables("5_seca_300", Opponent(1, {UserVariable::Int("playerVez", 0)}));
  engine.Step(kFrame);
  EXPECT_EQ(preferences.GetInt("firstPlayer"), ui->playerVez);
}

TEST_F(ConnectionUITest, FailuresAreLoggedAndCancellingLeavesTheServer) {
  ui->OnLoginButton(false);
  Client().QueueConnection(false, "refused");
  engine.Step(kFrame);
  EXPECT_TRUE(engine.log().Contains("Error: refused"));

  ui->OnLoginButton(false);
  Client().QueueConnection(true);
  Event refused;
  refused.type = EventType::kLoginError;
  refused.message = "name in use";
  Client().Queue(refused);
  engine.Step(kFrame);
  EXPECT_TRUE(engine.log().Contains("Login failed->>>>> name in use"));
  EXPECT_EQ(Client().calls.back(), "Disconnect");

  ConnectWith({});
  Client().QueueUserCount("5_seca_100", 1);
  engine.Step(kFrame);
  ui->StopWaiting();
  EXPECT_TRUE(ui->saiudala);
  EXPECT_EQ(Client().calls.back(), "Disconnect");
}

}  // namespace
}  // namespace tabuleiro::tests
