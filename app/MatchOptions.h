#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "platform/files/DataFolder.h"

namespace tabuleiro::app {

// The options every command that starts a match shares: the match to play, the data folder, the
// log and the random seed.
struct MatchOptions {
  MatchChoice choice;
  bool choiceGiven = false;  // --variant, --players or --level was given
  std::filesystem::path dataDir = files::DataFolder::DefaultRoot();
  bool verbose = false;
  std::uint64_t seed = 0;  // of the random generator; 0 draws one

  // Takes `argument` (and its value) when it is one of these options; false otherwise.
  bool Read(ArgumentReader& reader, const std::string& argument);
};

}  // namespace tabuleiro::app
