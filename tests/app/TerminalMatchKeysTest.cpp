/*
 * Runs the real game scene against the computer behind a TerminalFrontEnd and checks which keys
 * the terminal offers and obeys as panels open and close. Keys go in through HandleKey, half a
 * second of frames follows, and the result is read from the drawn text, from Master's counters and
 * from the engine's quit request. The tests share one starting point, a match with at least one
 * move made, so that a lost or restarted match shows as iteracoes back at 0.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/scene/GameScene.h"
#include "app/terminal/TerminalFrontEnd.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "ingame/PanelLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro::app::terminal {
namespace {

constexpr double kFrame = 1.0 / 60;

// The game scene against the computer in the terminal, with the player to move after one move.
class TerminalMatchKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The preferences are in place before LoadScene, so that the match is set up from them.
    preferences.SetInt(keys::kTipoJogo, 1);
    preferences.SetInt(keys::kNumPlayer, 0);
    preferences.SetInt(keys::kTutorial, 0);
    preferences.SetInt(keys::kFirstPlayer, 0);
    scene::RegisterGameScene(engine.scenes());
    engine.LoadScene(scene::kGameSceneName);
    Run(6);
    ASSERT_TRUE(Master::pdJogar);
    Key('3');
    // Leaves time for the player's move and the computer's reply, so the tests start with the turn
    // back at the player.
    Run(20);
    ASSERT_GE(Master::iteracoes, 1);
  }
  void Run(double seconds) {
    // Steps frame by frame instead of passing one long time: half a second is about 30 frames.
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
  // Takes the last line that has any text, without its indent and trailing blanks. If that line is
  // the first, rfind gives npos and npos + 1 starts the search at 0. The screen must not be blank.
  std::string Footer() const {
    const std::string screen = Screen();
    const std::size_t end = screen.find_last_not_of(" \n");
    const std::size_t start = screen.find_first_not_of(" ", screen.rfind('\n', end) + 1);
    return screen.substr(start, end + 1 - start);
  }

  // The engine keeps a pointer to the preferences and the front end works on the engine, so each
  // is declared after what it uses.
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
  // Compares the whole screen, so a hint appearing anywhere would fail the test.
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
  Escape();  // closes the question, back to the pause menu as No does
  EXPECT_NE(Screen().find("[n] Restart"), std::string::npos) << Screen();
  EXPECT_EQ(Footer(), "Esc: resume   x: quit");
  Key('n');
  Key('a');
  Run(3);
  // Only Yes brings the count back to 0; after both ways of declining it was unchanged or the
  // pause menu was back.
  EXPECT_EQ(Master::iteracoes, 0);
  EXPECT_FALSE(engine.quitRequested());
}

TEST_F(TerminalMatchKeysTest, ExitAsksFirstAndThenSaysTheGameCloses) {
  Escape();
  const std::string paused = Screen();
  const std::size_t exitAt = paused.find("] Exit");
  ASSERT_NE(exitAt, std::string::npos) << paused;
  // Reads the key off the screen instead of fixing a letter: the match starts at the bracket, so
  // in "[c] Exit" the character before it is c.
  Key(paused[exitAt - 1]);
  EXPECT_NE(Screen().find("Leave the match?"), std::string::npos) << Screen();
  // Choosing Exit only opens the question; the quit request comes with the Yes below.
  EXPECT_FALSE(engine.quitRequested());
  Key('a');
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_NE(Screen().find("Closing the game..."), std::string::npos) << Screen();
}

// Every question of the match closes the same way: the same close control in the same corner of
// its card, pressed by Escape, doing what the answer that leaves the match as it was does.
TEST_F(TerminalMatchKeysTest, EveryQuestionClosesWithTheSameControlAndEscape) {
  struct Case {
    const char* panel;
    std::string_view answer;  // what closing does; empty: the panel's own close step
  };
  // The false fire's answer ends the match (the count), so it comes last.
  const Case cases[] = {{"PanelMsMWin", panel::kButtonNo},
                        {"PanelMsMLose", panel::kButtonNo},
                        {"Panel End Game", {}},
                        {"PanelLoopDenied", panel::kButtonContinue},
                        {"PanelConfirmRestart", panel::kButtonNo},
                        {"PanelConfirmExit", panel::kButtonNo},
                        {"PanelFogoFalso", panel::kButtonContinue}};
  std::optional<engine::Rect> corner;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    engine::SceneObject* question = engine.Find(c.panel);
    ASSERT_NE(question, nullptr);
    engine::SceneObject* close = question->FindDescendant(panel::kButtonClose);
    ASSERT_NE(close, nullptr);
    const engine::Rect rect = close->GetComponent<engine::Button>()->rect;
    // The first panel sets the corner and the others are held to its x and y; width and height are
    // not compared.
    if (!corner) corner = rect;
    EXPECT_EQ(rect.x, corner->x);
    EXPECT_EQ(rect.y, corner->y);
    int answered = 0;
    // Counts presses of the answer that closing should stand for. The listener refers to this
    // round's `answered`, so a panel must be listed only once.
    if (!c.answer.empty())
      question->FindDescendant(c.answer)->GetComponent<engine::Button>()->AddListener([&] { ++answered; });
    // Opened directly, without playing the match into the situation that would raise each
    // question.
    question->SetActive(true);
    Run(0.5);
    EXPECT_NE(Screen().find("[Esc] Close"), std::string::npos) << Screen();
    EXPECT_EQ(Footer(), "Esc: close   x: quit");
    Escape();
    Run(0.5);
    EXPECT_FALSE(question->activeSelf());
    // Exactly one press: closing must give the answer, and give it once. The panel without an
    // answer expects 0.
    EXPECT_EQ(answered, c.answer.empty() ? 0 : 1);
  }
}

}  // namespace
}  // namespace tabuleiro::app::terminal
