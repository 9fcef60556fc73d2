/*
 * Takes apart the back end's plain-text answers by trimming, splitting and strict number parsing,
 * without throwing on malformed numbers.
 */
#include "backend/AnswerText.h"

#include <charconv>

namespace tabuleiro::answer {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  // The rest after the last separator is added even when empty, so the result has at least one
  // part: an empty text gives one empty string.
  parts.emplace_back(text.substr(start));
  return parts;
}

std::optional<int> ToInt(std::string_view text) {
  const std::string trimmed = Trim(text);
  std::string_view digits = trimmed;
  // from_chars takes a minus sign but no plus, so a leading plus is dropped first.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || digits.starts_with('+')) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Parsing must reach the end of the text: "12a" stops at the 'a' and gives nothing, not 12.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

int ToIntOrZero(std::string_view text) {
  return ToInt(text).value_or(0);
}

std::string ErrorTail(const std::string& error) {
  return error.size() > 4 ? error.substr(4) : std::string();
}

}  // namespace tabuleiro::answer
