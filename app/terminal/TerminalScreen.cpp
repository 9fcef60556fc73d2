/*
 * Holds a screen as two parallel grids, one of characters and one of styles, that share a single
 * row-major index and are written together. Text comes in as UTF-8 and is reduced to one ASCII
 * character a cell, while box lines are stored as small control codes below the printable range.
 * ToText turns those codes into + - | at the end. Writes that fall outside the grid are dropped,
 * so a drawing may run over an edge.
 */
#include "app/terminal/TerminalScreen.h"

#include <algorithm>

namespace tabuleiro::app::terminal {

// A size below 1 becomes 1, so the grid has at least one cell. The vectors are sized from members
// declared before them, an order that has to stay.
TerminalScreen::TerminalScreen(int rows, int columns)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      cells_(static_cast<std::size_t>(rows_) * columns_, ' '),
      styles_(cells_.size(), Style::Normal) {}

namespace {

// The letters of U+00C0 to U+00FF without their accents, so that texts in Portuguese, French and
// Kriolu stay readable on any terminal; one cell per character.
constexpr std::string_view kLatin1Letters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";

char CellOf(char32_t code) {
  if (code >= 32 && code < 127) return static_cast<char>(code);
  if (code >= 0xC0 && code <= 0xFF) return kLatin1Letters[code - 0xC0];
  if (code == 0xB7) return '.';  // middle dot
  return '?';
}

}  // namespace

// The column advances once per decoded character, not per byte, and also outside the grid, so text
// starting left of the screen shows its tail.
void TerminalScreen::Put(int row, int column, std::string_view text, Style style) {
  for (std::size_t i = 0; i < text.size(); ++column) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    char32_t code = lead;
    // A UTF-8 sequence: its length from the lead byte, its bits from the continuation bytes.
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The mask keeps the lead byte's payload bits. For C3 A9, C3 & 1F gives 3, then (3 << 6) | 29
    // gives E9, which CellOf turns into 'e'.
    if (more > 0) code = lead & (0x3F >> more);
    for (int k = 0; k < more && i < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    if (Inside(row, column)) {
      cells_[Index(row, column)] = CellOf(code);
      styles_[Index(row, column)] = style;
    }
  }
}

void TerminalScreen::PutGlyph(int row, int column, Glyph glyph, Style style) {
  if (!Inside(row, column)) return;
  cells_[Index(row, column)] = glyph;
  styles_[Index(row, column)] = style;
}

void TerminalScreen::Cells(int row, int column, int cells, int width, Style style) {
  // Neighbours share a wall: 3 cells of width 4 span 15 columns past the first, with walls at
  // offsets 0, 5, 10 and 15.
  int right = column + cells * (width + 1);
  for (int c = column; c <= right; ++c) {
    bool wall = (c - column) % (width + 1) == 0;
    Glyph top = c == column ? kTopLeft : c == right ? kTopRight : wall ? kTeeDown : kHorizontal;
    Glyph bottom = c == column ? kBottomLeft : c == right ? kBottomRight : wall ? kTeeUp : kHorizontal;
    PutGlyph(row, c, top, style);
    PutGlyph(row + 2, c, bottom, style);
    if (wall) PutGlyph(row + 1, c, kVertical, style);
  }
}

std::string TerminalScreen::ToText() const {
  std::string text;
  for (int row = 0; row < rows_; ++row) {
    std::string line;
    for (int column = 0; column < columns_; ++column) {
      char c = cells_[Index(row, column)];
      switch (c) {
        case kHorizontal:
          c = '-';
          break;
        case kVertical:
          c = '|';
          break;
        case kTopLeft:
        case kTopRight:
        case kBottomLeft:
        case kBottomRight:
        case kTeeDown:
        case kTeeUp:
          c = '+';
          break;
        default:
          break;
      }
      line += c;
    }
    // On a blank row the search gives npos, and adding 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + '\n';
  }
  return text;
}

}  // namespace tabuleiro::app::terminal
