#include <gtest/gtest.h>

#include <string>

#include "app/scene/MultiplayerBotScene.h"
#include "app/terminal/TerminalFrontEnd.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro::app::terminal {
namespace {

// The bot's match in the terminal: the chat control is a button with a key, its phrases are
// buttons too, and a phrase sent is on the screen.
TEST(BotMatchTerminalTest, ChatPhrasesAreChosenByKeyAndShown) {
  preferences::MemoryPreferences prefs;
  prefs.SetInt(keys::kTipoJogo, 1);
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetString(keys::kIdLanguage, "English");
  prefs.SetString(keys::kNameAdvers, "Ana");
  engine::Engine engine({.preferences = &prefs});
  scene::RegisterMultiplayerBotScene(engine.scenes());
  engine.LoadScene(scene::kMultiplayerBotSceneName);
  TerminalFrontEnd frontEnd(engine);
  frontEnd.Frame(0.5);
  const auto screen = [&frontEnd] { return frontEnd.Draw(40, 120).ToText(); };
  const auto press = [&](const std::string& label) {
    const std::string shown = screen();
    const std::size_t at = shown.find("] " + label);
    ASSERT_NE(at, std::string::npos) << shown;
    frontEnd.HandleKey({KeyPress::Kind::Character, shown[at - 1]});
    frontEnd.Frame(0.05);
  };
  press("Chat");
  press("Well played!");
  const std::string shown = screen();
  EXPECT_NE(shown.find("Well played!"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("] Well played!"), std::string::npos) << shown;
}

}  // namespace
}  // namespace tabuleiro::app::terminal
