/*
 * Turns key presses into taps and clicks on the game scene, and draws that scene as a grid of
 * characters. Both directions start from a fresh MatchView, so no pointer into the scene is kept
 * between frames. Input is only queued on the engine, which is advanced separately by the frame
 * step. Drawing picks one of three layouts: a notice when the terminal is too small, panels and
 * buttons alone when there is no board, or the full board with panels beneath. Key handling and
 * drawing share one assignment of keys to buttons, so the letters on screen are the ones that
 * work.
 */
#include "app/terminal/TerminalFrontEnd.h"

#include <algorithm>
#include <cstring>

#include "app/desktop/WidgetList.h"
#include "core/PreferenceKeys.h"
#include "ingame/PanelLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app::terminal {

namespace {

using Style = TerminalScreen::Style;

// Inside width, without the border: neighbouring cells start 8 columns apart.
constexpr int kCellWidth = 7;
constexpr const char* kFarKeys = "qwerty";  // by column, left to right
constexpr float kScrollStep = 120;          // about a row of a list

// Scrolls the topmost shown list that can move by `amount`: what the wheel does on the desktop.
bool ScrollList(engine::Engine& engine, float amount) {
  const desktop::WidgetList widgets = desktop::WidgetList::Collect(engine, {});
  // Walks the widgets from last to first. A list that cannot move further is passed over, and the
  // next one is tried.
  for (auto it = widgets.entries().rbegin(); it != widgets.entries().rend(); ++it) {
    auto* list = dynamic_cast<engine::VerticalList*>(it->widget);
    if (list != nullptr && list->ScrollBy(amount)) return true;
  }
  // HandleKey then uses the key to move the cursor instead.
  return false;
}

// An absent preference store or a value outside 0 to 2 gives an empty name, and the title then
// goes without one.
std::string VariantName(const engine::Engine& engine) {
  const preferences::Preferences* prefs = engine.services().preferences;
  if (prefs == nullptr) return {};
  switch (prefs->GetInt(keys::kTipoJogo)) {
    case 0:
      return "Pia";
    case 1:
      return "Seca";
    case 2:
      return "Nuvi";
    default:
      return {};
  }
}

// Pads on the left only; callers that need a full field resize the result. "12" in width 7 gets (7
// - 2) / 2 = 2 spaces before it. Text that is too long comes back uncut.
std::string Centered(const std::string& text, int width) {
  int pad = std::max(0, (width - static_cast<int>(text.size())) / 2);
  return std::string(pad, ' ') + text;
}

// Words of `text` in lines of at most `width` characters.
std::vector<std::string> Wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line, word;
  // Moves the pending word into the current line, starting a new line when it does not fit. At
  // width 7 "one two" fits exactly (3 + 1 + 3), and "three" goes to the next line. A word longer
  // than the width is cut into pieces, so the width must be at least 1: at 0 the loop would never
  // shorten the word.
  auto flush = [&] {
    while (static_cast<int>(word.size()) > width) {
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (word.empty()) return;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width)
      lines.push_back(line), line.clear();
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    // Runs of spaces collapse, because flush ignores an empty word, and blank lines are dropped.
    if (c == ' ' || c == '\n') {
      flush();
      if (c == '\n' && !line.empty()) lines.push_back(line), line.clear();
    } else {
      word += c;
    }
  }
  flush();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Splits at spaces only, which is enough for the one-line notices it measures.
int LongestWord(const std::string& text) {
  int longest = 0, length = 0;
  for (char c : text) {
    length = c == ' ' ? 0 : length + 1;
    longest = std::max(longest, length);
  }
  return longest;
}

std::string PlayerName(const MatchView& view, int player) {
  return view.names[player].empty() ? (player == 0 ? "Player 1" : "Player 2") : view.names[player];
}

// The two characters in front are there whether or not it is this player's turn, so the name does
// not shift when the turn changes. An unknown store (-1) is left out.
std::string PlayerLine(const engine::Engine& engine, const MatchView& view, int player) {
  std::string line = (view.turn == player && !view.result ? "> " : "  ") + PlayerName(view, player);
  if (!view.levels[player].empty()) line += "  " + MatchView::Words(engine, "LevelOf", {view.levels[player]});
  // Once the match is over the stores hold the final totals.
  if (view.stores[player] >= 0)
    line += "  " + MatchView::Words(engine, view.result ? "TotalCount" : "CapturedCount",
                                    {std::to_string(view.stores[player])});
  return line;
}

}  // namespace

// Returns false only for x, which ends the terminal loop; a key that does nothing still returns
// true.
bool TerminalFrontEnd::HandleKey(KeyPress key) {
  MatchView view = MatchView::Read(engine_);
  switch (key.kind) {
    case KeyPress::Kind::Up:
    case KeyPress::Kind::Down:
      // A list that can scroll takes the key first. Otherwise either key flips the cursor to the
      // other row in the same column: ring 2 goes to 11 - 2 = 9, and 9 back to 2. With the far row
      // closed the cursor stays where it is.
      if (ScrollList(engine_, key.kind == KeyPress::Kind::Down ? kScrollStep : -kScrollStep)) return true;
      if (view.farRowPlayable) cursor_ = MatchView::RingAt(cursor_ < 6 ? 1 : 0, MatchView::Column(cursor_));
      return true;
    case KeyPress::Kind::Left:
    case KeyPress::Kind::Right: {
      // Steps by column because ring indices run right to left in the far row: Left from ring 8
      // (column 3) gives column 2, ring 9. The clamp stops the cursor at the ends.
      int column = MatchView::Column(cursor_) + (key.kind == KeyPress::Kind::Left ? -1 : 1);
      cursor_ = MatchView::RingAt(cursor_ < 6 ? 0 : 1, std::clamp(column, 0, 5));
      return true;
    }
    case KeyPress::Kind::Enter:
      Tap(view, cursor_);
      return true;
    case KeyPress::Kind::Escape:
      if (engine::Button* control = desktop::WidgetList::Collect(engine_, {}).PauseControl())
        engine_.QueueClick(*control);
      return true;
    case KeyPress::Kind::Character:
      break;
  }
  // The cast keeps tolower within its defined range, and folding the case makes Q and q the same
  // key.
  char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key.character)));
  if (c == 'x') return false;
  if (c >= '1' && c <= '6') {
    // In the near row the ring index equals the column, so '4' is ring 3. The cursor moves along,
    // so the highlight shows the pit just played.
    cursor_ = c - '1';
    Tap(view, cursor_);
    return true;
  }
  // strchr also finds the terminating zero, hence the check on c. 'e' is at index 2, so it plays
  // ring 9. When the far row is closed these letters fall through to the buttons.
  if (const char* far = c != 0 ? std::strchr(kFarKeys, c) : nullptr; far != nullptr && view.farRowPlayable) {
    cursor_ = MatchView::RingAt(1, static_cast<int>(far - kFarKeys));
    Tap(view, cursor_);
    return true;
  }
  // Slot i belongs to view.buttons[i]. A zero slot means a button without a key, so a zero
  // character must not match.
  const std::vector<char> keys = ButtonKeys(view);
  for (std::size_t i = 0; c != 0 && i < keys.size(); ++i) {
    if (keys[i] == c) {
      engine_.QueueClick(*view.buttons[i].button);
      break;
    }
  }
  return true;
}

// Gives one entry per button, in the order of view.buttons. Hint, restart and close have fixed
// keys and use up no letter; the others take the next character of kButtonKeys. Once that string
// runs out, the pointer stays on its terminating zero and the remaining buttons get 0, meaning no
// key.
std::vector<char> TerminalFrontEnd::ButtonKeys(const MatchView& view) {
  std::vector<char> keys;
  const char* next = kButtonKeys;
  for (const MatchView::ButtonItem& item : view.buttons) {
    if (item.name == panel::kButtonHint) {
      keys.push_back(kHintKey);
    } else if (item.name == panel::kButtonRestart) {
      keys.push_back(kRestartKey);
    } else if (item.name == panel::kButtonClose) {
      keys.push_back(kCloseKey);
    } else {
      keys.push_back(*next);
      if (*next != 0) ++next;
    }
  }
  return keys;
}

// A pit with no object, or one under a panel, ignores the key, just as it would be out of reach on
// the touch screen. The ring must be 0 to 11.
void TerminalFrontEnd::Tap(const MatchView& view, int ring) {
  const MatchView::Pit& pit = view.pits[ring];
  if (pit.object != nullptr && !pit.covered) engine_.QueueTap(*pit.object);
}

void TerminalFrontEnd::Frame(double dt) {
  // The cap keeps a long stall, such as a suspended process, from reaching the engine as one huge
  // step.
  engine_.Step(std::clamp(dt, 0.0, kMaxFrameTime));
}

TerminalScreen TerminalFrontEnd::Draw(int rows, int columns) const {
  TerminalScreen screen(rows, columns);
  // The fixed rows and widths used below rely on this minimum, so the check comes before any
  // layout.
  if (rows < kMinRows || columns < kMinColumns) {
    DrawSizeNotice(screen);
    return screen;
  }
  MatchView view = MatchView::Read(engine_);
  // A scene with no board (the menu) is its panels and buttons alone.
  const bool board = std::any_of(view.pits.begin(), view.pits.end(),
                                 [](const MatchView::Pit& pit) { return pit.object != nullptr; });
  std::string title = "Tabuleiro";
  if (std::string variant = VariantName(engine_); board && !variant.empty()) title += " - " + variant;
  screen.Put(0, 1, title, Style::Title);
  if (view.turn >= 0 && !view.result) {
    std::string whose =
        view.names[view.turn].empty() ? "Player " + std::to_string(view.turn + 1) : view.names[view.turn];
    std::string turn = "Turn: " + whose;
    // Right-aligned with the last column left free: at 80 columns the 14 characters of "Turn:
    // Player 1" start at 65 and end at 78.
    screen.Put(0, columns - 1 - static_cast<int>(turn.size()), turn, Style::Turn);
  }
  if (!board) {
    DrawPanels(screen, view, 2, rows - 2);
    // Escape closes a question here too (elsewhere in the menu it goes back).
    const engine::Button* control = desktop::WidgetList::Collect(engine_, {}).PauseControl();
    const bool closes = control != nullptr && control->object().name() == panel::kButtonClose;
    screen.Put(
        rows - 1, 1,
        closes ? "letters: press a button   Esc: close   x: quit" : "letters: press a button   x: quit",
        Style::Dim);
    return screen;
  }
  // Six cells of 8 columns plus the closing border make 49; at 80 columns the board starts at
  // column 15.
  int boardWidth = 6 * (kCellWidth + 1) + 1;
  int left = (columns - boardWidth) / 2;
  // Player 1 is named above the board and player 0 below it, each beside their own row.
  screen.Put(2, left, PlayerLine(engine_, view, 1),
             view.turn == 1 && !view.result ? Style::Turn : Style::Normal);
  DrawBoard(screen, view, 3, left);
  screen.Put(13, left, PlayerLine(engine_, view, 0),
             view.turn == 0 && !view.result ? Style::Turn : Style::Normal);
  int panelsTop = 15;
  // The owners' line takes row 14, so the panels start one row lower.
  if (view.ownersShown) {
    screen.Put(14, left,
               MatchView::Words(engine_, "OwnedPitsLine", {PlayerName(view, 0), PlayerName(view, 1)}),
               Style::Dim);
    panelsTop = 16;
  }
  DrawPanels(screen, view, panelsTop, rows - 2);
  screen.Put(rows - 1, 1, Footer(view), Style::Dim);
  return screen;
}

std::string TerminalFrontEnd::Footer(const MatchView& view) const {
  // Only the keys that do something now: no pit keys under a panel, Esc as it acts.
  std::string help;
  const bool pitsOpen = std::any_of(view.pits.begin(), view.pits.end(),
                                    [](const MatchView::Pit& p) { return p.object && !p.covered; });
  if (pitsOpen)
    help = view.farRowPlayable ? "1-6 / q-y or arrows+Enter: play a pit   "
                               : "1-6 or arrows+Enter: play a pit   ";
  // Asks for the same control that HandleKey clicks on Escape, so the words match what the key
  // does.
  if (const engine::Button* control = desktop::WidgetList::Collect(engine_, {}).PauseControl()) {
    const std::string& name = control->object().name();
    help += name == panel::kButtonResume  ? "Esc: resume   "
            : name == panel::kButtonClose ? "Esc: close   "
                                          : "Esc: pause   ";
  }
  return help + "x: quit";
}

void TerminalFrontEnd::DrawSizeNotice(TerminalScreen& screen) {
  const int rows = screen.rows(), columns = screen.columns();
  // Wrap needs a width of at least 1.
  if (rows <= 0 || columns <= 0) return;
  const std::string size = std::to_string(kMinColumns) + " x " + std::to_string(kMinRows);
  // The longest notice whose words fit whole; the last one stands alone on the smallest screens.
  const std::string notices[] = {
      "This terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
          ". Please make it at least " + size + ".",
      "Please make the terminal at least " + size + ".",
      "At least " + size,
      std::to_string(kMinColumns) + "x" + std::to_string(kMinRows),
  };
  // Declared outside the loop so that, when no notice fits, the lines of the last and shortest one
  // are still drawn.
  std::vector<std::string> lines;
  for (const std::string& notice : notices) {
    lines = Wrap(notice, columns);
    // Both tests are needed: Wrap cuts long words, so a notice can fit by its line count and still
    // have a word broken in two.
    if (static_cast<int>(lines.size()) <= rows && LongestWord(notice) <= columns) break;
  }
  int row = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  for (const std::string& line : lines) screen.Put(row++, 0, Centered(line, columns), Style::Title);
}

// With top at 3, the far marks are on row 3, the far counts on 5, the store counts on 7, the near
// counts on 9 and the near marks on 11.
void TerminalFrontEnd::DrawBoard(TerminalScreen& screen, const MatchView& view, int top, int left) const {
  // Far row keys, far row, near row, near row keys; the stores at the two ends as on a board:
  // each player's store on that player's right.
  for (int row = 1; row >= 0; --row) {
    int boxTop = row == 1 ? top + 1 : top + 5;
    screen.Cells(boxTop, left, 6, kCellWidth, Style::Normal);
    for (int column = 0; column < 6; ++column) {
      int ring = MatchView::RingAt(row, column);
      int count = view.pits[ring].count;
      std::string text = count >= 0 ? std::to_string(count) : "?";
      // The hinted pit stands out in colour and, for terminals without it, between stars.
      const bool hinted = ring == view.hint;
      if (hinted) text = "*" + text + "*";
      // Player 0's pits between angle brackets, for terminals without colour.
      const int owner = view.pits[ring].owner;
      if (owner == 0 && !hinted) text = "<" + text + ">";
      int cellLeft = left + 1 + column * (kCellWidth + 1);
      std::string shown = Centered(text, kCellWidth);
      // Filled to the full cell so that the reverse video of the cursor covers all of it.
      shown.resize(kCellWidth, ' ');
      const Style ownerStyle = owner == 0 ? Style::Player0Pit : owner == 1 ? Style::Player1Pit : Style::Count;
      // The cursor wins over the hint and the hint over the owner's colour; a hinted pit under the
      // cursor still has its stars.
      const Style style = ring == cursor_ ? Style::Selected : hinted ? Style::Turn : ownerStyle;
      screen.Put(boxTop + 1, cellLeft, shown, style);
      // Beside the pit, on its key's line: the last move's pit between brackets, a refused one
      // between bangs, and for a moment the seeds a capture takes from it.
      bool keyed = row == 0 || view.farRowPlayable;
      // A pit without a key gets an arrow, drawn only inside the bangs or brackets below.
      std::string mark = keyed ? std::string(1, row == 0 ? static_cast<char>('1' + column) : kFarKeys[column])
                               : std::string(row == 1 ? "v" : "^");
      Style markStyle = Style::Key;
      // One mark per pit, by urgency: a capture hides a refusal, and a refusal hides the last
      // move. Capture and refusal also replace the key colour.
      if (view.taken[ring] > 0) {
        mark = "+" + std::to_string(view.taken[ring]);
        markStyle = Style::Turn;
      } else if (ring == view.refused) {
        mark = "!" + mark + "!";
        markStyle = Style::Turn;
      } else if (ring == view.lastMove) {
        mark = "[" + mark + "]";
      } else if (!keyed) {
        // Nothing to press and nothing to report, so the place stays blank.
        continue;
      }
      const int markRow = row == 1 ? top : top + 8;
      // Centres the mark on the middle of the cell: "4" goes at offset 3, and "[4]" covers offsets
      // 2 to 4, so the key itself does not move when brackets appear.
      screen.Put(markRow, cellLeft + kCellWidth / 2 - static_cast<int>(mark.size() - 1) / 2, mark, markStyle);
    }
  }
  int right = left + 6 * (kCellWidth + 1) + 1;
  for (int player = 0; player < 2; ++player) {
    // An unknown store gets no box at all.
    if (view.stores[player] < 0) continue;
    int column = player == 0 ? right + 2 : left - 8;
    screen.Cells(top + 3, column, 1, 5, Style::Normal);
    std::string count = Centered(std::to_string(view.stores[player]), 5);
    count.resize(5, ' ');
    screen.Put(top + 4, column + 1, count, Style::Count);
  }
}

// The bottom row is included. The buttons take the space they need first, and text that does not
// fit above them is dropped.
void TerminalFrontEnd::DrawPanels(TerminalScreen& screen, const MatchView& view, int top, int bottom) const {
  int width = screen.columns() - 4;
  // Buttons first (from the bottom up), then as many panel lines as fit above them.
  std::vector<std::string> buttonLines;
  std::string line;
  const std::vector<char> keys = ButtonKeys(view);
  for (std::size_t i = 0; i < view.buttons.size(); ++i) {
    // No key could press this button, so it is not listed.
    if (keys[i] == 0) continue;
    const std::string key = keys[i] == kCloseKey ? std::string("Esc") : std::string(1, keys[i]);
    std::string item = "[" + key + "] " + view.buttons[i].label;
    // The 3 counts the spaces put between two items on a line.
    if (!line.empty() && static_cast<int>(line.size() + 3 + item.size()) > width)
      buttonLines.push_back(line), line.clear();
    line += (line.empty() ? "" : "   ") + item;
  }
  if (!line.empty()) buttonLines.push_back(line);
  // With bottom at 22 and two button lines, the buttons take rows 21 and 22, and the text may run
  // down to row 20.
  int row = bottom - static_cast<int>(buttonLines.size()) + 1;
  for (const std::string& l : buttonLines) screen.Put(row++, 2, l, Style::Button);
  int last = bottom - static_cast<int>(buttonLines.size());
  row = top;
  if (view.result) {
    DrawResult(screen, *view.result, row, last);
    return;
  }
  for (const std::string& text : view.panelTexts) {
    for (const std::string& l : Wrap(text, width)) {
      if (row > last) return;
      screen.Put(row++, 2, l, Style::Panel);
    }
  }
}

void TerminalFrontEnd::DrawResult(TerminalScreen& screen, const MatchView::Result& result, int top,
                                  int last) {
  // A box as wide as the screen allows: the caption in its top edge, then the two players at the
  // sides and the variant between them (names, levels, totals), then how it was counted.
  const int left = 2, width = screen.columns() - 4, inner = width - 4;
  // Inner is the width without the borders and one space inside each. The middle takes what the
  // sides leave, so the three add up exactly: 72 gives 30, 12, 30 and 71 gives 29, 13, 29.
  const int side = (inner - 12) / 2, middle = inner - 2 * side;
  // Cuts or pads to exactly the given width, so the joined columns line up from row to row.
  auto fitted = [](std::string text, int columns) {
    if (static_cast<int>(text.size()) > columns) text.resize(static_cast<std::size_t>(columns));
    std::string shown = Centered(text, columns);
    shown.resize(static_cast<std::size_t>(columns), ' ');
    return shown;
  };
  using Glyph = TerminalScreen::Glyph;
  auto edge = [&](int row, Glyph start, Glyph end) {
    screen.PutGlyph(row, left, start);
    for (int column = left + 1; column < left + width - 1; ++column)
      screen.PutGlyph(row, column, TerminalScreen::kHorizontal);
    screen.PutGlyph(row, left + width - 1, end);
  };
  auto line = [&](int row, const std::string& text, Style style) {
    screen.PutGlyph(row, left, TerminalScreen::kVertical);
    screen.Put(row, left + 2, text, style);
    screen.PutGlyph(row, left + width - 1, TerminalScreen::kVertical);
  };
  auto columns = [&](const std::string& a, const std::string& b, const std::string& c) {
    return fitted(a, side) + fitted(b, middle) + fitted(c, side);
  };
  int row = top;
  edge(row, TerminalScreen::kTopLeft, TerminalScreen::kTopRight);
  const std::string caption = " " + result.caption + " ";
  // Written after the edge, over its horizontal line; the spaces around the caption set it off
  // from that line.
  screen.Put(row++, left + (width - static_cast<int>(caption.size())) / 2, caption, Style::Title);
  line(row++, columns(result.names[0], result.variant, result.names[1]), Style::Panel);
  line(row++, columns(result.levels[0], "", result.levels[1]), Style::Dim);
  line(row++, columns(result.totals[0], "x", result.totals[1]), Style::Count);
  // How it was counted takes the rows left above the buttons.
  for (const std::string& how : Wrap(result.how, inner))
    if (row < last) line(row++, how, Style::Panel);
  // The loop above stops before row last, which leaves that row free for this edge even when the
  // explanation is cut short.
  edge(row, TerminalScreen::kBottomLeft, TerminalScreen::kBottomRight);
}

}  // namespace tabuleiro::app::terminal
