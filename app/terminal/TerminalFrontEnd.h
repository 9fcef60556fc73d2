#pragma once

#include <string>
#include <vector>

#include "app/terminal/MatchView.h"
#include "app/terminal/TerminalScreen.h"

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro::app::terminal {

// A key as the terminal front end understands it, whatever terminal library read it.
struct KeyPress {
  enum class Kind { Character, Up, Down, Left, Right, Enter, Escape };
  Kind kind = Kind::Character;
  char character = 0;
};

// The terminal front end, one step at a time: keys in, engine frames, a screen of text out. Keys:
// 1-6 play the near row's pits from the left, q-y the far row's (when two share the device),
// arrows move a cursor that Enter plays (no pit under a shown panel, as with a pointer), and Up and
// Down scroll a shown list longer than its window instead; each shown
// button has a letter (h always the hint, n always a restart); Escape pauses, resumes, and closes
// the question on top (its close control is listed as "[Esc] Close"); x quits.
class TerminalFrontEnd {
 public:
  static constexpr int kMinRows = 24;
  static constexpr int kMinColumns = 80;
  static constexpr double kMaxFrameTime = 0.1;
  static constexpr const char* kButtonKeys = "abcdfgijklmopsuvz";  // no pit key, no x, no h or n
  // The hint and restart controls keep their own keys wherever they are shown, so that a key
  // pressed twice never does the one after the other.
  static constexpr char kHintKey = 'h';
  static constexpr char kRestartKey = 'n';
  // A question's close control is the Escape key, as on the desktop.
  static constexpr char kCloseKey = '\x1b';

  // The key of each shown button, in the view's order (0 when there are more than keys).
  static std::vector<char> ButtonKeys(const MatchView& view);

  explicit TerminalFrontEnd(engine::Engine& engine) : engine_(engine) {}

  // False once the player asked to quit.
  bool HandleKey(KeyPress key);
  void Frame(double dt);
  TerminalScreen Draw(int rows, int columns) const;

 private:
  // Asks for a larger terminal, in words that fit the screen whatever its size.
  static void DrawSizeNotice(TerminalScreen& screen);
  void DrawBoard(TerminalScreen& screen, const MatchView& view, int top, int left) const;
  void DrawPanels(TerminalScreen& screen, const MatchView& view, int top, int bottom) const;
  // The result screen as one card in rows `top` to `last`.
  static void DrawResult(TerminalScreen& screen, const MatchView::Result& result, int top, int last);
  std::string Footer(const MatchView& view) const;
  void Tap(const MatchView& view, int ring);

  engine::Engine& engine_;
  int cursor_ = 0;  // ring index of the selected pit
};

}  // namespace tabuleiro::app::terminal
