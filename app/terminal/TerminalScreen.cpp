#include "app/terminal/TerminalScreen.h"

#include <algorithm>

namespace tabuleiro::app::terminal {

TerminalScreen::TerminalScreen(int rows, int columns)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      cells_(static_cast<std::size_t>(rows_) * columns_, ' '),
      styles_(cells_.size(), Style::Normal) {}

void TerminalScreen::Put(int row, int column, std::string_view text, Style style) {
  for (char c : text) {
    if (Inside(row, column)) {
      unsigned char u = static_cast<unsigned char>(c);
      cells_[Index(row, column)] = u >= 32 && u < 127 ? c : '?';
      styles_[Index(row, column)] = style;
    }
    ++column;
  }
}

void TerminalScreen::PutGlyph(int row, int column, Glyph glyph, Style style) {
  if (!Inside(row, column)) return;
  cells_[Index(row, column)] = glyph;
  styles_[Index(row, column)] = style;
}

void TerminalScreen::Cells(int row, int column, int cells, int width, Style style) {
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
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + '\n';
  }
  return text;
}

}  // namespace tabuleiro::app::terminal
