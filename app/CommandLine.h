#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tabuleiro::app {

// A command line that cannot be used: the message says why; the program exits with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Walks the arguments of one command. Options take their value as the next argument
// ("--variant seca") or after "=" ("--variant=seca"); a value after "=" that the option did not
// take ("--verbose=yes") is a UsageError when the next argument is asked for or the walk ends.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

  bool Done() const;
  // The next argument, which the caller then matches against its options.
  std::string Next();
  // The value of the option just read; a UsageError when there is none.
  std::string Value(std::string_view option);
  int IntValue(std::string_view option, int min, int max);
  double NumberValue(std::string_view option, double min, double max);
  // The value as exactly `count` comma-separated integers, each within [min, max].
  std::vector<int> CountsValue(std::string_view option, std::size_t count, int min, int max);
  // The argument just read is not an option of this command.
  [[noreturn]] static void Unknown(const std::string& argument);

 private:
  void RefuseUntakenValue() const;

  std::vector<std::string> arguments_;
  std::size_t next_ = 0;
  std::string option_;  // the option just read
  std::optional<std::string> inlineValue_;
};

// The items of a comma-separated list, empty ones included ("" is one empty item).
std::vector<std::string> SplitList(std::string_view text);
// "pia", "seca", "nuvi" -> 0, 1, 2; a UsageError otherwise.
int ParseVariant(std::string_view word);
// Integers of a comma-separated list ("4,4,0,..."), each within [min, max].
std::vector<int> ParseIntList(std::string_view option, std::string_view text, int min, int max);

}  // namespace tabuleiro::app
