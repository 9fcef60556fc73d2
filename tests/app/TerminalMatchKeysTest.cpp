#include <gtest/gtest.h>

#include <string>

#include "app/scene/GameScene.h"
#include "app/terminal/TerminalFrontEnd.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro::app::terminal {
namespace {

constexpr double kFrame = 1.0 / 60;

// The game scene against the computer in the terminal, with the player to move after one move.
class TerminalMatchKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preferences.SetInt(keys::kTipoJogo, 1);
    preferences.SetInt(keys::kNumPlayer, 0);
    preferences.SetInt(keys::kTutorial, 0);
    preferences.SetInt(keys::kFirstPlayer, 0);
    scene::RegisterGameScene(engine.scenes());
    engine.LoadScene(scene::kGameSceneName);
    Run(6);
    ASSERT_TRUE(Master::pdJogar);
    Key('3');
    Run(20);
    ASSERT_GE(Master::iteracoes, 1);
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) frontEnd.Frame(kFrame);
  }
  void Key(char c) {
    frontEnd.HandleKey({KeyPress::Kind::Character, c});
    Run(0.5);
  }
  void Escape() {
    frontEnd.HandleKey({KeyPress::Kind::Escape});
    Run(0.5);
  }
  std::string Screen() const { return frontEnd.Draw(24, 80).ToText(); }
  std::string Footer() const {
    const std::string screen = Screen();
    const std::size_t end = screen.find_last_not_of(" \n");
    const std::size_t start = screen.find_first_not_of(" ", screen.rfind('\n', end) + 1);
    return screen.substr(start, end + 1 - start);
  }

  preferences::MemoryPreferences preferences;
  engine::Engine engine{{.preferences = &preferences}, 5};
  TerminalFrontEnd frontEnd{engine};
};

TEST_F(TerminalMatchKeysTest, HintAndRestartHaveTheirOwnKeysAndTheFooterOnlyTheKeysThatWork) {
  EXPECT_NE(Screen().find("[h] Hint"), std::string::npos) << Screen();
  EXPECT_EQ(Footer(), "1-6 or arrows+Enter: play a pit   Esc: pause   x: quit");
  Escape();
  const std::string paused = Screen();
  EXPECT_NE(paused.find("[n] Restart"), std::string::npos) << paused;
  EXPECT_EQ(paused.find("[h]"), std::string::npos) << paused;
  EXPECT_EQ(Footer(), "Esc: resume   x: quit");
  Key('h');  // the hint's key does nothing under the pause menu
  EXPECT_EQ(Screen(), paused);
}

TEST_F(TerminalMatchKeysTest, RestartAsksFirstAndNoGoesBackToThePauseMenu) {
  const int moves = Master::iteracoes;
  Escape();
  Key('n');
  std::string asking = Screen();
  EXPECT_NE(asking.find("Restart the match?"), std::string::npos) << asking;
  EXPECT_NE(asking.find("The match in progress will be lost."), std::string::npos) << asking;
  EXPECT_NE(asking.find("[a] Yes   [b] No"), std::string::npos) << asking;
  EXPECT_EQ(asking.find("[n] Restart"), std::string::npos) << asking;  // under the question
  Key('n');                                                            // pressed again: nothing
  EXPECT_EQ(Master::iteracoes, moves);
  Key('b');
  EXPECT_NE(Screen().find("[n] Restart"), std::string::npos) << Screen();
  EXPECT_EQ(Master::iteracoes, moves);
  Key('n');
  Key('a');
  Run(3);
  EXPECT_EQ(Master::iteracoes, 0);
  EXPECT_FALSE(engine.quitRequested());
}

TEST_F(TerminalMatchKeysTest, ExitAsksFirstAndThenSaysTheGameCloses) {
  Escape();
  const std::string paused = Screen();
  const std::size_t exitAt = paused.find("] Exit");
  ASSERT_NE(exitAt, std::string::npos) << paused;
  Key(paused[exitAt - 1]);
  EXPECT_NE(Screen().find("Leave the match?"), std::string::npos) << Screen();
  EXPECT_FALSE(engine.quitRequested());
  Key('a');
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_NE(Screen().find("Closing the game..."), std::string::npos) << Screen();
}

}  // namespace
}  // namespace tabuleiro::app::terminal
