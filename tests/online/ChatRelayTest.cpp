// Chat phrases between two games through a running tabuleiro-server's relay.
#include <gtest/gtest.h>

#include "core/PreferenceKeys.h"
#include "online/ConnectionHolder.h"
#include "online/ConnectionUI.h"
#include "online/MatchChat.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/multiplayer/RelayClient.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/online/StepBoth.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

using online::ConnectionUI;
using online::MatchChat;

// Hands the relay's events to the match scene every frame, as the online match does.
class Pump : public engine::Component {
 public:
  void Update() override {
    if (auto* holder = engine().FindComponent<online::ConnectionHolder>(); holder && holder->Connection())
      holder->Connection()->ProcessEvents();
  }
};

// One game that finds its opponent from the menu and then sits in a match scene with the chat.
struct Game {
  Game(const ServerProcess& server, const std::string& name, const std::string& language) {
    const ServerProcess::Player player = server.RegisterAnonim("phone-" + name, name);
    const int relayPort = server.RelayPort();
    engine.scenes().Register("Menu", [this, relayPort](engine::Engine& e, engine::SceneObject&) {
      ui = &e.CreateObject("ConnectionUI").AddComponent<ConnectionUI>();
      ui->TcpPort = relayPort;
    });
    engine.scenes().Register("Multiplayer", [this](engine::Engine& e, engine::SceneObject&) {
      engine::SceneObject& canvas = e.CreateObject("Canvas");
      canvas.AddComponent<Pump>();
      chat = &canvas.AddComponent<MatchChat>();
      chat->throughRelay = true;
      chat->panelChat = &canvas.AddChild("PanelChat");
      chat->phraseButtons = &chat->panelChat->AddChild("Phrases");
      for (int k = 0; k < 10; ++k) chat->phraseButtons->AddChild("Button").AddComponent<engine::Text>();
      for (int p = 0; p < 2; ++p) {
        chat->bubbles[static_cast<std::size_t>(p)] = &canvas.AddChild("Bubble");
        chat->bubbles[static_cast<std::size_t>(p)]->AddComponent<engine::Text>();
      }
    });
    engine.LoadScene("Menu");
    preferences.SetInt(keys::kTipoJogo, 1);
    preferences.SetInt("level1", 3);
    preferences.SetInt(keys::kIdPlayer, player.id);
    preferences.SetString(keys::kDeviceSecret, player.secret);
    preferences.SetString(keys::kIdLanguage, language);
  }

  // What player p's bubble says; empty while it is hidden.
  std::string Bubble(int p) const {
    const engine::SceneObject* bubble = chat->bubbles[static_cast<std::size_t>(p)];
    return bubble->activeSelf() ? bubble->GetComponent<engine::Text>()->text : std::string();
  }
  multiplayer::Multiplayer& Connection() {
    return *engine.FindComponent<online::ConnectionHolder>()->Connection();
  }

  preferences::MemoryPreferences preferences;
  multiplayer::RelayClientFactory factory;
  engine::Engine engine{{.preferences = &preferences, .multiplayer = &factory}};
  ConnectionUI* ui = nullptr;
  MatchChat* chat = nullptr;
};

// A phrase goes through the relay: the sender shows it when it comes back, the opponent in its
// own language; a value that names no phrase, or a text, shows nothing.
TEST(ChatRelayTest, APhraseIsShownOnBothSidesEachInItsLanguage) {
  TempDir dir;
  ServerProcess server(dir.Path());
  Game ana(server, "Ana", "English");
  Game bia(server, "Bia", "Portugues");
  ana.ui->OnLoginButton(true);
  bia.ui->OnLoginButton(true);
  ASSERT_TRUE(StepUntil(
      ana, bia,
      [&] { return ana.engine.sceneName() == "Multiplayer" && bia.engine.sceneName() == "Multiplayer"; },
      60 * 60));
  StepUntil(
      ana, bia, [] { return false; }, 10);
  EXPECT_EQ(ana.chat->phraseButtons->Child(2)->GetComponent<engine::Text>()->text, "Good move!");
  EXPECT_EQ(bia.chat->phraseButtons->Child(2)->GetComponent<engine::Text>()->text, "Boa jogada!");

  ana.chat->Send(2);
  EXPECT_EQ(ana.Bubble(0), "");  // not before the relay hands it back
  ASSERT_TRUE(StepUntil(
      ana, bia, [&] { return ana.Bubble(0) == "Good move!" && bia.Bubble(1) == "Boa jogada!"; }, 600));
  EXPECT_EQ(ana.Bubble(1), "");
  EXPECT_EQ(bia.Bubble(0), "");
  // The bubble goes after a while.
  StepUntil(
      ana, bia, [] { return false; }, static_cast<int>(MatchChat::kBubbleSeconds * 60) + 5);
  EXPECT_EQ(bia.Bubble(1), "");

  bia.Connection().SetUserVariables({multiplayer::UserVariable::Int(MatchChat::kVariable, 999)});
  bia.Connection().SetUserVariables({multiplayer::UserVariable::Text(MatchChat::kVariable, "hi")});
  bia.Connection().SetUserVariables({multiplayer::UserVariable::Int(MatchChat::kVariable, 9)});
  ASSERT_TRUE(StepUntil(
      ana, bia, [&] { return !ana.Bubble(1).empty(); }, 600));
  EXPECT_EQ(ana.Bubble(1), "Bye!");
}

}  // namespace
}  // namespace tabuleiro::tests
