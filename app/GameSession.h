#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/files/DataFolder.h"
#include "platform/http/CurlHttp.h"
#include "platform/preferences/SqlitePreferences.h"

namespace tabuleiro::app {

// What the player chose for the next match, written to the preferences as the menu would.
struct MatchChoice {
  int variant = 1;  // 0 Pia, 1 Seca, 2 Nuvi
  int players = 1;  // 1: against the computer, 2: two people on this device
  int level = 0;    // the computer's level, 0 to 2
};

// Everything one run of the game needs: the data folder, the preference store, the HTTP client
// and the engine with the game's scenes registered. The debug log goes to "tabuleiro.log" in the
// data folder, and to standard error as well when asked.
class GameSession {
 public:
  // `randomSeed` fixes every random choice of the run (scripted runs); 0 draws one.
  GameSession(const std::filesystem::path& dataDir, bool logToStandardError, std::uint64_t randomSeed = 0);

  engine::Engine& engine() { return engine_; }
  files::DataFolder& dataFolder() { return folder_; }

  void WriteMatchChoice(const MatchChoice& choice);

 private:
  void WriteLogLine(std::string_view line);

  files::DataFolder folder_;
  std::ofstream logFile_;
  bool logToStandardError_;
  std::vector<std::string> earlyLines_;  // written before the engine's log exists
  preferences::SqlitePreferences preferences_;
  http::CurlHttp http_;
  engine::Engine engine_;
};

}  // namespace tabuleiro::app
