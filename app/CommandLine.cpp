/*
 * Turns a command's argument words into options and checked values. A caller loops on Done and
 * Next, and calls Value or one of its typed forms when the option takes a value. A value written
 * after '=' is held in inlineValue_ between those calls: Value clears it, and if it is still there
 * at the following Done or Next, a UsageError is thrown.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <utility>

namespace tabuleiro::app {

namespace {

// Succeeds only when the whole text is one int: "12x" stops before the x, "" and "+5" do not
// parse, and a number too big for int reports an error.
std::optional<int> ToInt(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool ArgumentReader::Done() const {
  RefuseUntakenValue();
  return next_ >= arguments_.size();
}

std::string ArgumentReader::Next() {
  RefuseUntakenValue();
  // Needs an argument to be left, since the index is not checked here; callers ask Done first.
  std::string argument = arguments_[next_++];
  if (argument.starts_with("--")) {
    // Splits at the first '=', so "--variant=seca" returns "--variant" and holds "seca", while a
    // later '=' stays in the value.
    if (auto equals = argument.find('='); equals != std::string::npos) {
      inlineValue_ = argument.substr(equals + 1);
      argument.resize(equals);
    }
  }
  option_ = argument;
  return argument;
}

void ArgumentReader::RefuseUntakenValue() const {
  if (inlineValue_) throw UsageError(option_ + " takes no value, not '" + *inlineValue_ + "'");
}

std::string ArgumentReader::Value(std::string_view option) {
  if (inlineValue_) return *std::exchange(inlineValue_, std::nullopt);
  // The next word is taken whatever it looks like, so in "--variant --verify" the value is
  // "--verify".
  if (Done()) throw UsageError(std::string(option) + " needs a value");
  return arguments_[next_++];
}

int ArgumentReader::IntValue(std::string_view option, int min, int max) {
  std::string text = Value(option);
  auto value = ToInt(text);
  if (!value || *value < min || *value > max) {
    throw UsageError(std::string(option) + " must be a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + text + "'");
  }
  return *value;
}

std::vector<int> ArgumentReader::CountsValue(std::string_view option, std::size_t count, int min, int max) {
  std::vector<int> counts = ParseIntList(option, Value(option), min, max);
  if (counts.size() != count) {
    throw UsageError(std::string(option) + " takes " + std::to_string(count) + " counts, not " +
                     std::to_string(counts.size()));
  }
  return counts;
}

double ArgumentReader::NumberValue(std::string_view option, double min, double max) {
  std::string text = Value(option);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Written as a negated range test so that a NaN, which from_chars accepts as "nan", is refused
  // too.
  if (error != std::errc() || end != text.data() + text.size() || !(value >= min && value <= max)) {
    throw UsageError(std::string(option) + " must be a number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + text + "'");
  }
  return value;
}

void ArgumentReader::Unknown(const std::string& argument) {
  throw UsageError("unknown argument '" + argument + "'");
}

int ParseVariant(std::string_view word) {
  if (word == "pia") return 0;
  if (word == "seca") return 1;
  if (word == "nuvi") return 2;
  throw UsageError("the variant must be pia, seca or nuvi, not '" + std::string(word) + "'");
}

std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // The text after the last comma is an item too, so "4," gives "4" and ""; ParseIntList then
    // refuses the empty one.
    items.emplace_back(
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

std::vector<int> ParseIntList(std::string_view option, std::string_view text, int min, int max) {
  std::vector<int> values;
  for (const std::string& item : SplitList(text)) {
    auto value = ToInt(item);
    if (!value || *value < min || *value > max) {
      throw UsageError(std::string(option) + ": '" + item + "' is not a whole number from " +
                       std::to_string(min) + " to " + std::to_string(max));
    }
    values.push_back(*value);
  }
  return values;
}

}  // namespace tabuleiro::app
