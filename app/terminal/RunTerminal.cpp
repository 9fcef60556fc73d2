/*
 * Runs the game in a text terminal through curses. After setting the terminal up, a loop waits up
 * to one frame for a key, hands the keys typed so far to the front end, advances it by the time
 * that has passed and paints the character grid it returns. The colour pairs set up at the start
 * must keep the numbers that the style mapping uses.
 */
#include <curses.h>

#include <chrono>
#include <clocale>

#include "app/FrontEnd.h"
#include "app/terminal/TerminalFrontEnd.h"
#include "platform/engine/Engine.h"

namespace tabuleiro::app {

namespace {

using terminal::KeyPress;
using terminal::TerminalScreen;
using Style = TerminalScreen::Style;

constexpr int kFrameMilliseconds = 33;  // the board follows the hands about 30 times a second

// Curses fills in its ACS_ characters during initscr, so they are looked up on each call. Other
// characters pass through unsigned char, since a negative char would spill its sign into the
// attribute bits.
chtype GlyphOf(char c) {
  switch (c) {
    case TerminalScreen::kHorizontal:
      return ACS_HLINE;
    case TerminalScreen::kVertical:
      return ACS_VLINE;
    case TerminalScreen::kTopLeft:
      return ACS_ULCORNER;
    case TerminalScreen::kTopRight:
      return ACS_URCORNER;
    case TerminalScreen::kBottomLeft:
      return ACS_LLCORNER;
    case TerminalScreen::kBottomRight:
      return ACS_LRCORNER;
    case TerminalScreen::kTeeDown:
      return ACS_TTEE;
    case TerminalScreen::kTeeUp:
      return ACS_BTEE;
    default:
      return static_cast<unsigned char>(c);
  }
}

// Without colour only bold, dim and reverse remain: the selected pit still stands out, but both
// players' pits look alike.
attr_t AttributeOf(Style style, bool color) {
  auto pair = [&](short n) { return color ? COLOR_PAIR(n) : 0; };
  switch (style) {
    case Style::Title:
      return A_BOLD | pair(1);
    case Style::Count:
      return A_BOLD;
    case Style::Selected:
      return A_REVERSE | A_BOLD | pair(2);
    case Style::Key:
      return pair(3);
    case Style::Button:
      return A_BOLD | pair(4);
    case Style::Turn:
      return A_BOLD | pair(2);
    case Style::Dim:
      return A_DIM;
    case Style::Panel:
      return pair(5);
    case Style::Normal:
      return pair(6);
    case Style::Player0Pit:
      return A_BOLD | pair(7);
    case Style::Player1Pit:
      return A_BOLD | pair(8);
  }
  return 0;
}

void Paint(const TerminalScreen& screen, bool color) {
  for (int row = 0; row < screen.rows(); ++row) {
    move(row, 0);
    for (int column = 0; column < screen.columns(); ++column) {
      // The last cell of the last row would scroll some terminals.
      if (row == screen.rows() - 1 && column == screen.columns() - 1) break;
      addch(GlyphOf(screen.At(row, column)) | AttributeOf(screen.StyleAt(row, column), color));
    }
  }
  refresh();
}

bool ReadKey(int code, KeyPress& key) {
  switch (code) {
    case KEY_UP:
      key = {KeyPress::Kind::Up};
      return true;
    case KEY_DOWN:
      key = {KeyPress::Kind::Down};
      return true;
    case KEY_LEFT:
      key = {KeyPress::Kind::Left};
      return true;
    case KEY_RIGHT:
      key = {KeyPress::Kind::Right};
      return true;
    case KEY_ENTER:
    case '\n':
    case '\r':
      key = {KeyPress::Kind::Enter};
      return true;
    case 27:
      key = {KeyPress::Kind::Escape};
      return true;
    case 3:
      key = {KeyPress::Kind::Character, 'x'};
      return true;  // Ctrl-C in raw mode
    default:
      // Plain ASCII only: other curses key codes and the bytes of multibyte characters are
      // dropped.
      if (code > 0 && code < 128) {
        key = {KeyPress::Kind::Character, static_cast<char>(code)};
        return true;
      }
      return false;
  }
}

}  // namespace

int RunTerminal(engine::Engine& engine, const TerminalOptions& options) {
  std::setlocale(LC_ALL, "");
  // Arrow keys also begin with an Escape byte; curses waits this many milliseconds to tell them
  // from a lone Escape.
  set_escdelay(25);
  if (initscr() == nullptr) return 1;
  // Raw mode delivers Ctrl-C as code 3 instead of a signal, so it leaves through the loop and
  // endwin still runs.
  raw();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  timeout(kFrameMilliseconds);
  bool color = options.color && has_colors();
  if (color) {
    start_color();
    use_default_colors();
    init_pair(1, COLOR_YELLOW, -1);
    init_pair(2, COLOR_YELLOW, -1);
    init_pair(3, COLOR_CYAN, -1);
    init_pair(4, COLOR_GREEN, -1);
    init_pair(5, COLOR_WHITE, -1);
    init_pair(6, -1, -1);
    init_pair(7, COLOR_BLUE, -1);
    init_pair(8, COLOR_RED, -1);
  }
  terminal::TerminalFrontEnd frontEnd(engine);
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  bool running = true;
  while (running) {
    int code = getch();
    while (code != ERR && running) {
      KeyPress key;
      // clear makes the next refresh redraw the whole terminal; the new size is read before
      // drawing.
      if (code == KEY_RESIZE)
        clear();
      else if (ReadKey(code, key))
        running = frontEnd.HandleKey(key);
      nodelay(stdscr, TRUE);  // take every key already typed before the next frame
      code = running ? getch() : ERR;
    }
    // Restores the waiting getch after nodelay; otherwise the loop would spin without a pause.
    timeout(kFrameMilliseconds);
    Clock::time_point now = Clock::now();
    frontEnd.Frame(std::chrono::duration<double>(now - last).count());
    last = now;
    int rows = 0, columns = 0;
    getmaxyx(stdscr, rows, columns);
    Paint(frontEnd.Draw(rows, columns), color);
    if (engine.quitRequested()) running = false;
  }
  // After x the engine has not been told to quit yet, so the quit is queued and a step of zero
  // length lets the engine take it.
  if (!engine.quitRequested()) {
    engine.QueueQuit();
    engine.Step(0);
  }
  endwin();
  return 0;
}

}  // namespace tabuleiro::app
