#include "app/GameSession.h"

#include <iostream>
#include <random>

#include "app/scene/GameScene.h"
#include "app/scene/TrainingScene.h"
#include "core/PreferenceKeys.h"

namespace tabuleiro::app {

namespace {

files::DataFolder PreparedFolder(const std::filesystem::path& dataDir) {
  files::DataFolder folder(dataDir);
  std::string error;
  if (!folder.Ensure(&error)) std::cerr << "tabuleiro: " << error << "\n";
  return folder;
}

}  // namespace

GameSession::GameSession(const std::filesystem::path& dataDir, bool logToStandardError,
                         std::uint64_t randomSeed)
    : folder_(PreparedFolder(dataDir)),
      logFile_(folder_.PathOf("tabuleiro.log"), std::ios::trunc),
      logToStandardError_(logToStandardError),
      preferences_(folder_, [this](std::string_view line) { earlyLines_.emplace_back(line); }),
      engine_({.preferences = &preferences_, .dataFolder = &folder_, .http = &http_},
              randomSeed != 0 ? randomSeed : std::random_device{}()) {
  engine_.log().SetSink([this](std::string_view line) { WriteLogLine(line); });
  for (const std::string& line : earlyLines_) engine_.log().Write(line);
  earlyLines_.clear();
  scene::RegisterGameScene(engine_.scenes());
  scene::RegisterTrainingScene(engine_.scenes());
}

void GameSession::WriteLogLine(std::string_view line) {
  if (logFile_) logFile_ << line << '\n' << std::flush;
  if (logToStandardError_) std::cerr << line << '\n';
}

void GameSession::WriteMatchChoice(const MatchChoice& choice) {
  auto& prefs = engine_.preferences();
  prefs.SetInt(keys::kTipoJogo, choice.variant);
  prefs.SetInt(keys::kNumPlayer, choice.players == 2 ? 1 : 0);
  prefs.SetInt(keys::kGLevel, choice.level);
  prefs.SetInt(keys::kTutorial, 0);
}

}  // namespace tabuleiro::app
