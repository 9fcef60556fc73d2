/*
 * Reads the columns of a row leniently: a column past the end counts as NULL, and a value of the
 * other type is converted.
 */
#include "server/storage/Database.h"

#include <charconv>

namespace tabuleiro::server {

bool SqlRow::IsNull(std::size_t column) const {
  return column >= values.size() || std::holds_alternative<std::nullptr_t>(values[column]);
}

std::int64_t SqlRow::Int(std::size_t column) const {
  if (column >= values.size()) return 0;
  if (const auto* number = std::get_if<std::int64_t>(&values[column])) return *number;
  if (const auto* text = std::get_if<std::string>(&values[column])) {
    std::int64_t number = 0;
    // Parsing stops at the first character that is no digit, and `number` stays 0 when nothing can
    // be read: "12ab" gives 12, "abc" gives 0.
    std::from_chars(text->data(), text->data() + text->size(), number);
    return number;
  }
  return 0;
}

std::string SqlRow::Text(std::size_t column) const {
  if (column >= values.size()) return {};
  if (const auto* text = std::get_if<std::string>(&values[column])) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&values[column])) return std::to_string(*number);
  return {};
}

}  // namespace tabuleiro::server
