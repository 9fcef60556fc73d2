/*
 * Sorts one argument at a time into the match options, drawing any value from the same reader, so
 * that a command's own loop need only handle what Read turns down.
 */
#include "app/MatchOptions.h"

namespace tabuleiro::app {

bool MatchOptions::Read(ArgumentReader& reader, const std::string& argument) {
  if (argument == "--variant") {
    choice.variant = ParseVariant(reader.Value(argument));
    choiceGiven = true;
  } else if (argument == "--players") {
    choice.players = reader.IntValue(argument, 1, 2);
    choiceGiven = true;
  } else if (argument == "--level") {
    choice.level = reader.IntValue(argument, 0, 2);
    choiceGiven = true;
  } else if (argument == "--face-to-face") {
    const std::string value = reader.Value(argument);
    if (value != "on" && value != "off")
      throw UsageError("--face-to-face takes on or off, not '" + value + "'");
    // A setting, not part of the match chosen, so choiceGiven stays as it was.
    choice.faceToFace = value == "on" ? 1 : 0;
  } else if (argument == "--data-dir") {
    dataDir = reader.Value(argument);
    if (dataDir.empty()) throw UsageError("--data-dir needs a folder");
  } else if (argument == "--seed") {
    // The range starts at 1 because a seed of 0 means that one is drawn.
    seed = static_cast<std::uint64_t>(reader.IntValue(argument, 1, 2147483647));
  } else if (argument == "--verbose") {
    verbose = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace tabuleiro::app
