/*
 * Holds one run of the game together: it opens the data folder and the log, builds the preference
 * store, the online services and the engine on top of them, and fills the scene registry. The
 * engine takes pointers to the other members, so it is built last and destroyed first. The
 * preference store outlives it on both sides, which is why StoreMessage sends the store's lines by
 * the current StoreLog state: kept in earlyLines_, through the engine's log, or straight to the
 * file.
 */
#include "app/GameSession.h"

#include <unistd.h>

#include <ctime>
#include <iostream>
#include <random>

#include "app/scene/GameScene.h"
#include "app/scene/MenuScene.h"
#include "app/scene/MultiplayerBotScene.h"
#include "app/scene/MultiplayerScene.h"
#include "app/scene/ResumeOffer.h"
#include "app/scene/SavedMatch.h"
#include "app/scene/TrainingScene.h"
#include "app/scene/TutorialScene.h"
#include "backend/BackendSettings.h"
#include "core/PreferenceKeys.h"
#include "platform/device/Browser.h"

namespace tabuleiro::app {

namespace {

files::DataFolder PreparedFolder(const std::filesystem::path& dataDir) {
  files::DataFolder folder(dataDir);
  std::string error;
  // A failure goes to standard error because the log file lies in this very folder and is not open
  // yet. The folder is returned all the same, and construction goes on.
  if (!folder.Ensure(&error))
    std::cerr << "tabuleiro: cannot use the data folder " << dataDir.string() << ": " << error << "\n";
  return folder;
}

// Copies of the game on one folder share the log file; this line says which copy began where.
std::string StartLine() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  // With a four-digit year the stamp takes 19 characters and its terminator, well within 32.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
  return std::string("--- tabuleiro " TABULEIRO_VERSION " started ") + stamp + " UTC, pid " +
         std::to_string(::getpid());
}

}  // namespace

// The initializers run in the order the header declares the members, not the order written here.
// The clock handed to social_ reads engine_, which is built last, so it may be called only once
// engine_ stands.
GameSession::GameSession(const std::filesystem::path& dataDir, bool logToStandardError,
                         std::uint64_t randomSeed)
    : folder_(PreparedFolder(dataDir)),
      logFile_(folder_.PathOf(kLogFileName)),
      logToStandardError_(logToStandardError),
      preferences_(folder_, [this](std::string_view line) { StoreMessage(line); }),
      social_(http_, preferences_,
              BackendSettings::AsHost(BackendSettings::FromEnvironment().host) + "social/",
              device::OpenInBrowser, [this] { return engine_.time().realtime; }),
      ads_(http_, BackendSettings::AsHost(BackendSettings::FromEnvironment().host) + "ads/"),
      cloud_(http_, BackendSettings::AsHost(BackendSettings::FromEnvironment().host) + "cloud/"),
      engine_({.preferences = &preferences_,
               .dataFolder = &folder_,
               .http = &http_,
               .multiplayer = &relay_,
               .social = &social_,
               .ads = &ads_,
               .cloud = &cloud_},
              randomSeed != 0 ? randomSeed : std::random_device{}()) {
  logFile_.Write(StartLine());
  // The sink must be set before the early lines are replayed, or they would miss the file.
  engine_.log().SetSink([this](std::string_view line) { WriteLogLine(line); });
  for (const std::string& line : earlyLines_) engine_.log().Write(line);
  earlyLines_.clear();
  storeLog_ = StoreLog::kEngine;
  RegisterScenes(engine_.scenes());
}

// Registers two scene names that RegisterScenes has already used, so it must be called after the
// constructor. Each builder makes the usual scene first, then adds to what that returns.
void GameSession::KeepMatchesInProgress() {
  engine_.scenes().Register(scene::kGameSceneName, [](engine::Engine& engine, engine::SceneObject& root) {
    const scene::GameScene game = scene::BuildGameScene(engine, root);
    game.manager->AddComponent<scene::SavedMatch>();
  });
  engine_.scenes().Register(scene::kMenuSceneName, [](engine::Engine& engine, engine::SceneObject& root) {
    scene::AddResumeOffer(scene::BuildMenuScene(engine, root));
  });
}

void RegisterScenes(engine::SceneRegistry& registry) {
  scene::RegisterGameScene(registry);
  scene::RegisterMenuScene(registry);
  scene::RegisterMultiplayerScene(registry);
  scene::RegisterMultiplayerBotScene(registry);
  scene::RegisterTutorialScene(registry);
  scene::RegisterTrainingScene(registry);
}

// The body runs before the members are destroyed, so the state changes while engine_ still exists.
// logFile_, storeLog_ and earlyLines_ are declared before preferences_ and so still serve its last
// messages.
GameSession::~GameSession() {
  // The store closes after the engine is gone; what it says then goes straight to the file.
  storeLog_ = StoreLog::kFile;
}

void GameSession::WriteLogLine(std::string_view line) {
  logFile_.Write(line);
  if (logToStandardError_) std::cerr << line << '\n';
}

void GameSession::StoreMessage(std::string_view line) {
  switch (storeLog_) {
    case StoreLog::kBuffered:
      earlyLines_.emplace_back(line);
      break;
    case StoreLog::kEngine:
      engine_.log().Write(line);
      break;
    case StoreLog::kFile:
      WriteLogLine(line);
      break;
  }
}

void GameSession::WriteMatchChoice(const MatchChoice& choice) {
  auto& prefs = engine_.preferences();
  prefs.SetInt(keys::kTipoJogo, choice.variant);
  // The stored number is not the count of players: two people are stored as 1, a match against the
  // computer as 0.
  prefs.SetInt(keys::kNumPlayer, choice.players == 2 ? 1 : 0);
  prefs.SetInt(keys::kGLevel, choice.level);
  // Written whatever the choice, so that a value left from an earlier run does not reach this
  // match.
  prefs.SetInt(keys::kTutorial, 0);
  WriteSettings(choice);
}

void GameSession::WriteSettings(const MatchChoice& choice) {
  if (choice.faceToFace >= 0) engine_.preferences().SetInt(keys::kFaceToFace, choice.faceToFace);
}

}  // namespace tabuleiro::app
