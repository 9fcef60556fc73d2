/*
 * Feeds key presses to a TerminalFrontEnd over the small scene and checks two results: the text it
 * draws and the tap and click counters the scene keeps. Each press is followed by one frame, so a
 * test can look at the outcome at once. Board counts are read back by parsing the drawn text,
 * which ties the helpers to the '|' walls between cells.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/terminal/TerminalFrontEnd.h"
#include "platform/engine/Engine.h"
#include "tests/app/SmallScene.h"

namespace tabuleiro::app::terminal {
namespace {

using Kind = KeyPress::Kind;

class TerminalFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_.Register(engine_);
    engine_.LoadScene(tests::SmallScene::kName);
    frontEnd_.Frame(0.016);
  }
  // Returns HandleKey's answer, which is false once the key asks to quit.
  bool Press(KeyPress key) {
    bool going = frontEnd_.HandleKey(key);
    frontEnd_.Frame(0.016);
    return going;
  }
  bool Type(char c) { return Press({Kind::Character, c}); }
  std::string Screen(int rows = 24, int columns = 80) const { return frontEnd_.Draw(rows, columns).ToText(); }
  // The counts in the board line `index` (0 the far row, 1 the near row), left to right.
  std::vector<std::string> Row(int index) const {
    std::istringstream lines(Screen());
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line)) {
      if (line.find('|') == std::string::npos) continue;
      std::vector<std::string> cells;
      std::istringstream parts(line);
      std::string cell;
      std::getline(parts, cell, '|');  // before the board
      while (std::getline(parts, cell, '|')) {
        // For a cell of blanks find_first_not_of gives npos and the whole cell is erased; the next
        // line then does nothing, as npos + 1 is 0 and the cell is already empty.
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        if (!cell.empty()) cells.push_back(cell);
      }
      // Only lines with exactly six filled cells count as board rows, so other lines with walls do
      // not shift the index. With too few such lines the result is empty.
      if (cells.size() == 6) rows.push_back(line);
      if (cells.size() == 6 && static_cast<int>(rows.size()) == index + 1) return cells;
    }
    return {};
  }

  // The order matters for destruction: the front end goes first, then the engine, and last the
  // scene its pits refer to.
  tests::SmallScene scene_;
  engine::Engine engine_;
  TerminalFrontEnd frontEnd_{engine_};
};

TEST_F(TerminalFrontEndTest, ShowsEveryPitsCountWithItsKey) {
  EXPECT_EQ(Row(0), std::vector<std::string>(6, "4"));
  EXPECT_EQ(Row(1), std::vector<std::string>(6, "4"));
  std::string screen = Screen();
  EXPECT_NE(screen.find("1       2       3       4       5       6"), std::string::npos) << screen;
  // Against the computer the far row has no keys.
  EXPECT_EQ(screen.find("q       w"), std::string::npos);
  EXPECT_NE(screen.find("[a] Pause"), std::string::npos) << screen;
}

TEST_F(TerminalFrontEndTest, ANumberKeyPlaysThatPitOfTheNearRow) {
  Type('4');
  EXPECT_EQ(scene_.taps[3], 1);
  // Key 4 is ring 3: its four seeds join the four in ring 4, giving 0 and 8.
  EXPECT_EQ(Row(1), (std::vector<std::string>{"4", "4", "4", "0", "8", "4"}));
}

TEST_F(TerminalFrontEndTest, ArrowsMoveTheCursorAndEnterPlaysIt) {
  // From pit 0 the cursor goes 1, 2, 1, 2, and Up leaves it there.
  Press({Kind::Right});
  Press({Kind::Right});
  Press({Kind::Left});
  Press({Kind::Right});
  Press({Kind::Up});  // the far row is not the player's
  Press({Kind::Enter});
  EXPECT_EQ(scene_.taps[2], 1);
  // Eight steps from pit 2 stop at the last pit, 5; wrapping round would have ended on 4.
  for (int i = 0; i < 8; ++i) Press({Kind::Right});
  Press({Kind::Enter});
  EXPECT_EQ(scene_.taps[5], 1);
}

TEST_F(TerminalFrontEndTest, ButtonsHaveLettersAndEscapePausesAndResumes) {
  Type('a');
  EXPECT_EQ(scene_.pauseClicks, 1);
  std::string paused = Screen();
  // The pause control is under the pause menu now; only the menu's button is offered.
  EXPECT_NE(paused.find("[a] Resume"), std::string::npos) << paused;
  EXPECT_EQ(paused.find("Pause"), std::string::npos) << paused;
  // Letters go to the buttons on offer at the moment, so the key that paused now resumes.
  Type('a');
  EXPECT_EQ(scene_.resumeClicks, 1);
  Press({Kind::Escape});
  EXPECT_EQ(scene_.pauseClicks, 2);
  Press({Kind::Escape});
  EXPECT_EQ(scene_.resumeClicks, 2);
}

// The pause panel lies over the board: the pit keys and Enter reach no pit until it is closed.
TEST_F(TerminalFrontEndTest, PitKeysTapNothingWhileThePausePanelIsOpen) {
  Press({Kind::Escape});
  ASSERT_EQ(scene_.pauseClicks, 1);
  for (char c : std::string("123456")) Type(c);
  Press({Kind::Enter});
  for (int ring = 0; ring < 12; ++ring) EXPECT_EQ(scene_.taps[ring], 0) << "pit " << ring;
  Press({Kind::Escape});
  ASSERT_EQ(scene_.resumeClicks, 1);
  // Shows that the same kind of key works again, so the zeros above came from the open panel.
  Type('2');
  EXPECT_EQ(scene_.taps[1], 1);
}

TEST_F(TerminalFrontEndTest, XQuitsAndOtherKeysAreHarmless) {
  // 0, 7, 8 and 9 lie just outside the pit keys 1 to 6.
  for (char c : std::string("zZ!@ 0789")) EXPECT_TRUE(Type(c));
  int taps = 0;
  for (int t : scene_.taps) taps += t;
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(Type('x'));
}

TEST_F(TerminalFrontEndTest, ATooSmallTerminalAsksForMoreRoom) {
  // Screen takes rows first, while the notice names columns first.
  EXPECT_NE(Screen(20, 60).find("This terminal is 60 x 20. Please make it at least 80 x 24."),
            std::string::npos);
  EXPECT_EQ(Screen(24, 80).find("at least 80 x 24"), std::string::npos);
  // However narrow or low, the notice's words stay whole, wrapped or shortened to fit.
  struct Case {
    int rows, columns;
    const char* words;
  };
  // Runs from just under the limit down to nothing. "80x24" fills a width of 5 exactly; the empty
  // string is found in any text, so the 0 x 0 case only checks that drawing returns.
  for (const Case& c :
       {Case{23, 79, "Please make it at least 80 x 24."}, Case{24, 30, "Please make it at least 80 x 24."},
        Case{12, 20, "Please make it at least 80 x 24."}, Case{3, 20, "at least 80 x 24."},
        Case{3, 9, "At least 80 x 24"}, Case{1, 12, "80x24"}, Case{2, 5, "80x24"}, Case{0, 0, ""}}) {
    // Joins the words with single spaces again, so the check does not depend on where the notice
    // was wrapped.
    std::istringstream lines(Screen(c.rows, c.columns));
    std::string words, word;
    while (lines >> word) words += (words.empty() ? "" : " ") + word;
    EXPECT_NE(words.find(c.words), std::string::npos) << c.rows << " x " << c.columns << ": " << words;
  }
  EXPECT_EQ(Row(0).size(), 6u);
}

}  // namespace
}  // namespace tabuleiro::app::terminal
