#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ads/StandInAds.h"
#include "platform/cloud/StandInCloud.h"
#include "platform/engine/Engine.h"
#include "platform/files/DataFolder.h"
#include "platform/files/LogFile.h"
#include "platform/http/CurlHttp.h"
#include "platform/multiplayer/RelayClient.h"
#include "platform/preferences/SqlitePreferences.h"
#include "platform/social/StandInSocialNetwork.h"

namespace tabuleiro::app {

// What the player chose for the next match, written to the preferences as the menu would.
struct MatchChoice {
  int variant = 1;  // 0 Pia, 1 Seca, 2 Nuvi
  int players = 1;  // 1: against the computer, 2: two people on this device
  int level = 0;    // the computer's level, 0 to 2
  // The setting for two people on one device: 1 face to face, 0 side by side; -1 keeps it.
  int faceToFace = -1;
};

// Everything one run of the game needs: the data folder, the preference store, the HTTP client
// and the engine with the game's scenes registered. The debug log goes to "tabuleiro.log" in the
// data folder (appended to, with a line marking each start, and rotated when it grows large), and
// to standard error as well when asked.
// Registers every scene the game can load.
void RegisterScenes(engine::SceneRegistry& registry);

class GameSession {
 public:
  static constexpr std::string_view kLogFileName = "tabuleiro.log";

  // `randomSeed` fixes every random choice of the run (scripted runs); 0 draws one.
  GameSession(const std::filesystem::path& dataDir, bool logToStandardError, std::uint64_t randomSeed = 0);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::Engine& engine() { return engine_; }
  files::DataFolder& dataFolder() { return folder_; }
  social::StandInSocialNetwork& social() { return social_; }
  ads::StandInAds& ads() { return ads_; }

  void WriteMatchChoice(const MatchChoice& choice);
  // Only the settings the choice carries (those the menu does not ask for a match).
  void WriteSettings(const MatchChoice& choice);
  // The game scene keeps its match in progress in the data folder and goes on with it at the next
  // start (scene::SavedMatch), and the menu offers to go on with it (scene::ResumeOffer). Only the
  // game itself does, and a scripted run that answers that offer: others start afresh every time.
  void KeepMatchesInProgress();

 private:
  void WriteLogLine(std::string_view line);
  // A message of the preference store, which speaks before the engine exists and after it is gone.
  void StoreMessage(std::string_view line);

  files::DataFolder folder_;
  files::LogFile logFile_;
  bool logToStandardError_;
  enum class StoreLog { kBuffered, kEngine, kFile };
  StoreLog storeLog_ = StoreLog::kBuffered;
  std::vector<std::string> earlyLines_;  // written before the engine's log exists
  preferences::SqlitePreferences preferences_;
  http::CurlHttp http_;
  multiplayer::RelayClientFactory relay_;
  // The social network, the ads and the cloud service, as tabuleiro-server's stand-ins beside the
  // back end.
  social::StandInSocialNetwork social_;
  ads::StandInAds ads_;
  cloud::StandInCloud cloud_;
  engine::Engine engine_;
};

}  // namespace tabuleiro::app
