#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabuleiro::app::terminal {

// A grid of character cells with a style each, drawn into by the terminal view and copied to the
// terminal by the ncurses loop (or read as text by tests). Text is ASCII-only per cell; the line
// glyphs of boxes are kept apart so that each terminal can draw them its own way.
class TerminalScreen {
 public:
  enum class Style : std::uint8_t {
    Normal,
    Title,
    Count,
    Selected,
    Key,
    Button,
    Turn,
    Dim,
    Panel,
    Player0Pit,  // a count on a pit player 0 owns (Nuvi)
    Player1Pit,  // a count on a pit player 1 owns (Nuvi)
  };
  enum Glyph : char {
    kHorizontal = 1,
    kVertical,
    kTopLeft,
    kTopRight,
    kBottomLeft,
    kBottomRight,
    kTeeDown,  // ┬
    kTeeUp,    // ┴
  };

  TerminalScreen(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Writes `text` from (row, column), cut at the right edge; non-ASCII bytes become '?'.
  void Put(int row, int column, std::string_view text, Style style = Style::Normal);
  void PutGlyph(int row, int column, Glyph glyph, Style style = Style::Normal);
  // A box of `cells` cells side by side, each `width` wide inside, three rows tall.
  void Cells(int row, int column, int cells, int width, Style style = Style::Normal);

  char At(int row, int column) const { return cells_[Index(row, column)]; }
  Style StyleAt(int row, int column) const { return styles_[Index(row, column)]; }
  // The screen as plain text, boxes drawn with + - |, one line per row without trailing spaces.
  std::string ToText() const;

 private:
  std::size_t Index(int row, int column) const { return static_cast<std::size_t>(row) * columns_ + column; }
  bool Inside(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < columns_;
  }

  int rows_, columns_;
  std::vector<char> cells_;
  std::vector<Style> styles_;
};

}  // namespace tabuleiro::app::terminal
