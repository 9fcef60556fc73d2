#include "app/TrainCommand.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/InterruptGuard.h"
#include "app/MatchOptions.h"
#include "app/scene/TrainingScene.h"
#include "core/PreferenceKeys.h"
#include "core/TreinoController.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/Engine.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app {
namespace {

constexpr const char* kUsage = R"(Usage: tabuleiro train --games G [--level L] [--table FILE] [OPTIONS]

Lets the Seca computer opponent play itself, with no window and as fast as the machine runs, so
that it learns position values. A match still going after 120 moves is abandoned; the winner of a
match moves first in the next. The learned table is saved as the run goes (see --save-every), and
after G matches (finished or abandoned), or on Ctrl-C, SIGTERM or SIGHUP, it is saved once more and
a summary is printed:
  games played: N (finished F, abandoned A)
  learned table: E positions in FILE
Each save replaces the file whole, so a run killed at any moment leaves the last saved table.

Options:
  --games G        matches to play, 1 or more
  --level L        the opponent's level: 0 beginner (learns nothing), 1 amateur (corrects values
                   it meets), 2 semi-professional (records every position it moves from; default)
  --table FILE     read and write this table file instead of transpositiontable.json in the data
                   folder; a missing file starts an empty table
  --save-every N   save the table after every N matches (default 100), and after the first match
                   that ends a minute or more after the last save
  --data-dir DIR   the data folder (preferences, learned table, log)
  --seed N         seed of the random generator, to repeat a training run
  --verbose        copy the debug log to standard error
  --help           print this help
)";

constexpr int kMaxGames = 100000000;
constexpr int kDefaultLevel = 2;
constexpr int kDefaultSaveEvery = 100;
// However slow the matches, a kill loses at most about this much real time of training.
constexpr std::chrono::minutes kSaveAfter{1};
constexpr double kFrame = 1.0 / 60;

// Where the learned table is read from and written to.
struct TableFile {
  std::filesystem::path folder;
  std::string name;
  std::filesystem::path Path() const { return folder / name; }
};

TableFile ChosenTable(const std::filesystem::path& file) {
  if (file.empty() || !file.has_filename()) throw UsageError("--table needs a file name");
  std::error_code code;
  if (std::filesystem::is_directory(file, code))
    throw UsageError("--table: '" + file.string() + "' is a folder");
  return {file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path(),
          file.filename().string()};
}

// A folder the run could not write to is found before any match is played, not after the last.
void RequireWritableFolder(const std::string& option, const std::filesystem::path& folder) {
  std::string error;
  if (!files::DataFolder(folder).Ensure(&error)) {
    // Ensure's reason for a file in the way ("File exists") does not say what is wrong.
    std::error_code code;
    if (std::filesystem::exists(folder, code) && !std::filesystem::is_directory(folder, code))
      error = "it is not a folder";
    throw UsageError(option + ": cannot use the folder '" + folder.string() + "': " + error);
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    throw UsageError(option + ": cannot write in the folder '" + folder.string() +
                     "': " + std::strerror(errno));
}

// Replaces the opponent's table with the chosen file's; a missing file leaves it empty. A file that
// is there but cannot be used stops the command before anything is trained or overwritten.
void LoadChosenTable(const TableFile& table, SecaLearnedTable& learned) {
  std::string error;
  switch (learned.ReadFile(table.Path(), &error)) {
    case SecaLearnedTable::FileRead::kRead:
    case SecaLearnedTable::FileRead::kMissing:
      return;
    case SecaLearnedTable::FileRead::kUnreadable:
      throw UsageError("--table: cannot read '" + table.Path().string() + "': " + error);
    case SecaLearnedTable::FileRead::kMalformed:
      throw UsageError("--table: '" + table.Path().string() + "' is not a learned table: " + error);
  }
}

// Saves the table, merged with what another copy of the game saved to the file meanwhile. False,
// with the reason in `error`, when it could not be written: the previous file is kept.
bool SaveTable(const TableFile& table, SecaLearnedTable& learned, engine::Log& log, std::string* error) {
  return learned.Save(
      files::DataFolder(table.folder),
      [&](const std::string& line) {
        log.Write(line);
        *error = line;
      },
      table.name);
}

// Plays until `games` matches have ended or a stop signal comes, saving the table after every
// `saveEvery` matches or at the first match end a minute after the last save. A failed save is
// reported and the run goes on: the file keeps the last table that was saved. True when stopped by
// a signal.
bool PlayMatches(engine::Engine& engine, const TreinoController& treino, SecaLearnedTable& learned,
                 const TableFile& table, int games, int saveEvery, const InterruptGuard& guard) {
  using Clock = std::chrono::steady_clock;
  int ended = 0;
  int endedAtSave = 0;
  Clock::time_point lastSave = Clock::now();
  while (!guard.interrupted() && ended < games) {
    engine.Step(kFrame);
    const int now = treino.finishedMatches() + treino.abandonedMatches();
    if (now == ended) continue;
    ended = now;
    // The last match is followed by the final save.
    if (ended >= games || (ended - endedAtSave < saveEvery && Clock::now() - lastSave < kSaveAfter)) continue;
    std::string error;
    if (SaveTable(table, learned, engine.log(), &error)) {
      engine.log().Write("training: " + std::to_string(learned.Size()) + " positions saved after " +
                         std::to_string(ended) + " matches");
    } else {
      engine.log().Write("training: the table could not be saved after " + std::to_string(ended) +
                         " matches: " + error);
      std::cerr << "tabuleiro: the learned table could not be saved to " << table.Path().string() << ": "
                << error << "; training goes on\n";
    }
    endedAtSave = ended;
    lastSave = Clock::now();
  }
  return guard.interrupted();
}

}  // namespace

int RunTrainCommand(std::vector<std::string> arguments) {
  return RunTrainCommand(std::move(arguments), std::cout);
}

int RunTrainCommand(std::vector<std::string> arguments, std::ostream& out) {
  ArgumentReader reader(std::move(arguments));
  MatchOptions options;
  options.choice.level = kDefaultLevel;
  std::optional<int> games;
  int saveEvery = kDefaultSaveEvery;
  std::optional<TableFile> chosenTable;
  while (!reader.Done()) {
    const std::string argument = reader.Next();
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return 0;
    }
    if (argument == "--games") {
      games = reader.IntValue(argument, 1, kMaxGames);
    } else if (argument == "--save-every") {
      saveEvery = reader.IntValue(argument, 1, kMaxGames);
    } else if (argument == "--table") {
      chosenTable = ChosenTable(reader.Value(argument));
    } else if (argument == "--level" || argument == "--data-dir" || argument == "--seed" ||
               argument == "--verbose") {
      options.Read(reader, argument);
    } else {
      ArgumentReader::Unknown(argument);
    }
  }
  if (!games) throw UsageError("train needs --games");
  RequireWritableFolder("--data-dir", options.dataDir);
  if (chosenTable) RequireWritableFolder("--table", chosenTable->folder);

  GameSession session(options.dataDir, options.verbose, options.seed);
  engine::Engine& engine = session.engine();
  // The opponent takes its level from the preferences when its scene starts, as after the menu.
  engine.preferences().SetInt(keys::kGLevel, options.choice.level);
  engine.LoadScene(scene::kTrainingSceneName);
  auto* treino = engine.FindComponent<TreinoController>();
  auto* ai = engine.FindComponent<AiSecaMedio>();
  if (!treino || !ai) {
    std::cerr << "tabuleiro: the training scene could not be built\n";
    return 1;
  }
  const TableFile table =
      chosenTable.value_or(TableFile{session.dataFolder().Root(), std::string(SecaLearnedTable::kFileName)});
  if (chosenTable) LoadChosenTable(table, ai->transpositiontable);

  std::string error;
  bool interrupted = false;
  bool saved = false;
  {
    // The guard stays for the final save, so that a second signal does not cut it short.
    const InterruptGuard guard;
    interrupted = PlayMatches(engine, *treino, ai->transpositiontable, table, *games, saveEvery, guard);
    saved = SaveTable(table, ai->transpositiontable, engine.log(), &error);
  }
  const int finished = treino->finishedMatches();
  const int abandoned = treino->abandonedMatches();
  out << "games played: " << finished + abandoned << " (finished " << finished << ", abandoned " << abandoned
      << ")" << (interrupted ? ", interrupted" : "") << "\n";
  if (!saved) {
    std::cerr << "tabuleiro: the learned table could not be saved to " << table.Path().string() << ": "
              << error << "\n";
    return 1;
  }
  out << "learned table: " << ai->transpositiontable.Size() << " positions in " << table.Path().string()
      << "\n";
  return 0;
}

}  // namespace tabuleiro::app
