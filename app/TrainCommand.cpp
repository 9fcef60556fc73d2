#include "app/TrainCommand.h"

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
#include "platform/files/DataFolder.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app {
namespace {

constexpr const char* kUsage = R"(Usage: tabuleiro train --games G [--level L] [--table FILE] [OPTIONS]

Lets the Seca computer opponent play itself, with no window and as fast as the machine runs, so
that it learns position values. A match still going after 120 moves is abandoned; the winner of a
match moves first in the next. After G matches (finished or abandoned), or on Ctrl-C, the learned
table is saved and a summary is printed:
  games played: N (finished F, abandoned A)
  learned table: E positions in FILE

Options:
  --games G        matches to play, 1 or more
  --level L        the opponent's level: 0 beginner (learns nothing), 1 amateur (corrects values
                   it meets), 2 semi-professional (records every position it moves from; default)
  --table FILE     read and write this table file instead of transpositiontable.json in the data
                   folder; a missing file starts an empty table
  --data-dir DIR   the data folder (preferences, learned table, log)
  --seed N         seed of the random generator, to repeat a training run
  --verbose        copy the debug log to standard error
  --help           print this help
)";

constexpr int kMaxGames = 100000000;
constexpr int kDefaultLevel = 2;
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

// Replaces the opponent's table with the chosen file's; a missing file leaves it empty. A file that
// is there but cannot be used, or a folder that cannot hold it, stops the command before anything is
// trained or overwritten.
void LoadChosenTable(const TableFile& table, SecaLearnedTable& learned) {
  std::string error;
  if (!files::DataFolder(table.folder).Ensure(&error))
    throw UsageError("--table: cannot use the folder '" + table.folder.string() + "': " + error);
  learned.Clear();
  std::error_code code;
  if (!std::filesystem::exists(table.Path(), code)) return;
  const std::optional<std::string> text = files::DataFolder(table.folder).ReadText(table.name);
  if (!text) throw UsageError("--table: cannot read '" + table.Path().string() + "'");
  if (!learned.ParseJson(*text, &error))
    throw UsageError("--table: '" + table.Path().string() + "' is not a learned table: " + error);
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
  std::optional<TableFile> chosenTable;
  while (!reader.Done()) {
    const std::string argument = reader.Next();
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return 0;
    }
    if (argument == "--games") {
      games = reader.IntValue(argument, 1, kMaxGames);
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

  bool interrupted = false;
  {
    const InterruptGuard guard;
    while (!guard.interrupted() && treino->finishedMatches() + treino->abandonedMatches() < *games)
      engine.Step(kFrame);
    interrupted = guard.interrupted();
  }

  std::string error;
  const bool saved = files::DataFolder(table.folder)
                         .WriteTextAtomically(table.name, ai->transpositiontable.ToJson(), &error);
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
