/*
 * Starts the game or dispatches a named command. RunGame reads the whole command line, settles on
 * a front end, builds the session, stores the match choice or the settings, loads the first scene
 * and only then hands the session's engine to the front end, whose result it returns. The order
 * matters: the front end expects a scene to be loaded already.
 */
#include "app/Commands.h"

#include <chrono>
#include <thread>

#include "app/BackendCommand.h"
#include "app/BenchCommand.h"
#include "app/CommandLine.h"
#include "app/FrontEnd.h"
#include "app/GameSession.h"
#include "app/InterruptGuard.h"
#include "app/MatchOptions.h"
#include "app/PlayCommand.h"
#include "app/ReplayCommand.h"
#include "app/ScreenshotCommand.h"
#include "app/SearchCommand.h"
#include "app/TrainCommand.h"

namespace tabuleiro::app {

namespace {

enum class FrontEndChoice { Automatic, Desktop, Terminal, Headless };

// Runs the scenes with no front end, in real time, until the game asks to quit or Ctrl-C.
int RunHeadless(engine::Engine& engine) {
  const InterruptGuard guard;
  constexpr double kFrame = 1.0 / 60;
  // Each pass advances the game by 1/60 s and then sleeps at least that long, so game time does
  // not run ahead of the clock. Both stop conditions are polled once per frame.
  while (!guard.interrupted() && !engine.quitRequested()) {
    engine.Step(kFrame);
    std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
  }
  return 0;
}

}  // namespace

int RunGame(std::vector<std::string> arguments) {
  ArgumentReader reader(std::move(arguments));
  MatchOptions options;
  FrontEndChoice frontEnd = FrontEndChoice::Automatic;
  DesktopOptions desktop;
  while (!reader.Done()) {
    std::string argument = reader.Next();
    // The match options get the first look at each argument; when Read returns true, the options
    // below are not tried.
    if (options.Read(reader, argument)) continue;
    if (argument == "--frame-stats") {
      desktop.frameStatsPath = reader.Value(argument);
    } else if (argument == "--quit-after") {
      // Zero, which stands for no limit, cannot be given here: the least is 0.1 s and the most
      // 86400 s, one day.
      desktop.quitAfterSeconds = reader.NumberValue(argument, 0.1, 86400);
    } else if (argument == "--desktop") {
      frontEnd = FrontEndChoice::Desktop;
    } else if (argument == "--terminal") {
      frontEnd = FrontEndChoice::Terminal;
    } else if (argument == "--headless") {
      frontEnd = FrontEndChoice::Headless;
    } else {
      ArgumentReader::Unknown(argument);
    }
  }
  // Only the front ends need the module; one that cannot be loaded is found before the data folder
  // is touched.
  const FrontEndEntryPoints* module = frontEnd == FrontEndChoice::Headless ? nullptr : &FrontEndModule();
  // module is null only for Headless, which is not Automatic, so it can be used here and in the
  // Desktop and Terminal cases below.
  if (frontEnd == FrontEndChoice::Automatic) {
    frontEnd = module->hasDisplay() ? FrontEndChoice::Desktop : FrontEndChoice::Terminal;
  }

  // frontEnd must no longer be Automatic here, since the verbose setting is turned off for the
  // terminal front end.
  GameSession session(options.dataDir, options.verbose && frontEnd != FrontEndChoice::Terminal, options.seed);
  session.KeepMatchesInProgress();
  // The menu opens, unless the command line chose the match.
  if (options.choiceGiven) {
    session.WriteMatchChoice(options.choice);
    session.engine().LoadScene("Game");
  } else {
    session.WriteSettings(options.choice);
    session.engine().LoadScene("Menu");
  }
  switch (frontEnd) {
    case FrontEndChoice::Desktop:
      return module->runDesktop(session.engine(), desktop);
    case FrontEndChoice::Terminal:
      return module->runTerminal(session.engine(), TerminalOptions{});
    default:
      return RunHeadless(session.engine());
  }
}

int RunCommand(const std::string& command, std::vector<std::string> arguments) {
  if (command == "play") return RunPlayCommand(std::move(arguments));
  if (command == "replay") return RunReplayCommand(std::move(arguments));
  if (command == "screenshot") return RunScreenshotCommand(std::move(arguments));
  if (command == "search") return RunSearchCommand(std::move(arguments));
  if (command == "bench") return RunBenchCommand(std::move(arguments));
  if (command == "train") return RunTrainCommand(std::move(arguments));
  if (command == "backend") return RunBackendCommand(std::move(arguments));
  throw UsageError("unknown command '" + command + "'");
}

}  // namespace tabuleiro::app
