// Two games' matchmaking through a running tabuleiro-server's relay: they find each other,
// trade their data, agree who moves first and both load the match; a room kept for others is
// refused them, and they log why.
#include <gtest/gtest.h>

#include "online/ConnectionUI.h"
#include "platform/engine/Engine.h"
#include "platform/multiplayer/RelayClient.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/online/StepBoth.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

using online::ConnectionUI;

// One game on its menu, with its own preferences and relay client.
struct Game {
  Game(const ServerProcess& server, int level, const std::string& name) {
    const ServerProcess::Player player = server.RegisterAnonim("phone-" + name, name);
    const int relayPort = server.RelayPort();
    engine.scenes().Register("Menu", [this, relayPort](engine::Engine& e, engine::SceneObject&) {
      ui = &e.CreateObject("ConnectionUI").AddComponent<ConnectionUI>();
      ui->TcpPort = relayPort;
    });
    engine.scenes().Register("Multiplayer", [](engine::Engine&, engine::SceneObject&) {});
    engine.LoadScene("Menu");
    preferences.SetInt("tipoJogo", 1);
    preferences.SetInt("level1", level);
    preferences.SetInt("IdPlayer", player.id);
    preferences.SetString("deviceSecret", player.secret);
    preferences.SetString("completeName", name);
  }

  preferences::MemoryPreferences preferences;
  multiplayer::RelayClientFactory factory;
  engine::Engine engine{{.preferences = &preferences, .multiplayer = &factory}};
  ConnectionUI* ui = nullptr;
};

TEST(ConnectionUIRelayTest, TwoWaitingPlayersFindEachOtherAndBothLoadTheMatch) {
  TempDir dir;
  ServerProcess server(dir.Path());
  Game ana(server, 5, "Ana");
  Game bia(server, 5, "Bia");
  // Both wait in their own rooms and search.
  ana.ui->OnLoginButton(true);
  bia.ui->OnLoginButton(true);
  ASSERT_TRUE(StepUntil(
      ana, bia,
      [&] { return ana.engine.sceneName() == "Multiplayer" && bia.engine.sceneName() == "Multiplayer"; },
      60 * 60));
  EXPECT_EQ(ana.preferences.GetString("nameAdvers"), "Bia");
  EXPECT_EQ(ana.preferences.GetInt("IdAdversario"), bia.preferences.GetInt("IdPlayer"));
  EXPECT_EQ(ana.preferences.GetInt("LevelAdversario"), 5);
  EXPECT_EQ(bia.preferences.GetString("nameAdvers"), "Ana");
  EXPECT_EQ(bia.preferences.GetInt("LevelAdversario"), 5);
  EXPECT_EQ(ana.preferences.GetInt("firstPlayer") + bia.preferences.GetInt("firstPlayer"), 1);
  EXPECT_EQ(ana.preferences.GetInt("numPlayer"), 2);
  EXPECT_EQ(bia.preferences.GetInt("numPlayer"), 2);
}

// The relay keeps a challenge's room for the two players the back end accepted it for; a name
// that looks like one but that no accepted challenge has is nobody's, and each game logs why it
// was refused.
TEST(ConnectionUIRelayTest, AChallengeRoomNobodyWasGivenIsRefusedAndTheGameLogsWhy) {
  TempDir dir;
  ServerProcess server(dir.Path());
  Game ana(server, 5, "Ana");
  Game bia(server, 5, "Bia");
  const std::string room = "desafio70badf00d";
  for (Game* game : {&ana, &bia})
    game->ui->OnLoginButtonClick(room, std::to_string(game->preferences.GetInt("IdPlayer")));
  const std::string why = "Room Joim Failed->>>> Room kept for the players of its challenge: " + room;
  ASSERT_TRUE(StepUntil(
      ana, bia, [&] { return ana.engine.log().Contains(why) && bia.engine.log().Contains(why); }, 60 * 60));
  EXPECT_EQ(ana.engine.sceneName(), "Menu");
}

}  // namespace
}  // namespace tabuleiro::tests
