#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabuleiro::answer {

// The back end answers in plain text: words, whole numbers, and lists whose records and fields are
// split by one character ("+", "_", "-"), often with a closing separator.

// `text` without the white space around it.
std::string Trim(std::string_view text);
// The parts between separators, keeping empty ones: "a_b_" gives "a", "b" and "".
std::vector<std::string> Split(std::string_view text, char separator);
// A whole number in decimal with an optional sign and white space around it; nothing otherwise
// (also for a number out of the int range).
std::optional<int> ToInt(std::string_view text);
// ToInt, or 0 when the text is not a whole number.
int ToIntOrZero(std::string_view text);
// An error text without its first four characters, as the failure lines of several requests log it.
std::string ErrorTail(const std::string& error);

}  // namespace tabuleiro::answer
