/*
 * Turns the arguments of the screenshot command into ScreenshotOptions and a match setup, then has
 * the front end render the scene. The arguments are read to the end first, so a malformed one
 * stops the run before a GameSession is opened. The session's engine then confirms the scene name,
 * the match choice is written into the session, and after that runScreenshot gets the engine and
 * the options. Its return value becomes the command's status, while bad arguments leave as
 * UsageError.
 */
#include "app/ScreenshotCommand.h"

#include <cctype>
#include <iostream>

#include "app/CommandLine.h"
#include "app/FrontEnd.h"
#include "app/GameSession.h"
#include "app/MatchOptions.h"
#include "app/PitName.h"
#include "app/TouchesTaken.h"

namespace tabuleiro::app {

namespace {

constexpr const char* kUsage = R"(Usage: tabuleiro screenshot --out FILE.png [OPTIONS]

Renders a scene with the software renderer, no display needed, and writes it as a PNG. The same
options give the same picture.

Options:
  --out FILE.png          the picture to write
  --scene NAME            the scene to show (default Game; the scenes are listed below)
  --after-taps LIST       comma-separated object names tapped first, in order: pits ("0-3") or
                          buttons ("ButtonPause"); each tap is followed by time for its move,
                          and a pit's tap waits until the game takes touches (the move before
                          is over, a person is to move). A name the scene has no object for is
                          a bad argument (status 2); one that is not shown when its turn comes,
                          or a pit that is never taken, ends the run with status 1
  --tap-seconds S         game seconds run after each tap (default 10: the move is over; less
                          catches it under way)
  --last-tap-seconds S    game seconds run after the last tap (default: as --tap-seconds), to
                          catch the last move under way after the others are over
  --size WxH              picture size in pixels (default 1920x1080)
  --variant, --players, --level, --face-to-face, --data-dir, --verbose   as for the game
  --seed N                seed of the random generator (default 1)
  --help                  print this help
)";

// The names of a comma-separated list; empty items are left out. A name shaped like a pit's
// ("9-9") must be one.
std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names = SplitList(text);
  std::erase(names, std::string());
  for (const std::string& name : names) {
    // Digit, dash, digit: "9-9" has the shape, names no ring and is refused here, while
    // "ButtonPause" passes unchecked. The casts matter because isdigit is undefined for a negative
    // char.
    const bool pitShaped = name.size() == 3 && std::isdigit(static_cast<unsigned char>(name[0])) &&
                           name[1] == '-' && std::isdigit(static_cast<unsigned char>(name[2]));
    if (pitShaped && !RingOfPitName(name))
      throw UsageError("--after-taps: '" + name + "' is not a pit: row 0 or 1, '-', pit 0 to 5 (like 0-3)");
  }
  return names;
}

void ParseSize(const std::string& text, ScreenshotOptions& options) {
  // The first 'x' becomes a comma so that the list parser checks both sides: "1280x720" is read as
  // "1280,720" and gives {1280, 720}. Text without an 'x' gives an empty list, which the count
  // check below refuses.
  const std::size_t x = text.find('x');
  const std::vector<int> size =
      x == std::string::npos ? std::vector<int>{}
                             : ParseIntList("--size", text.substr(0, x) + "," + text.substr(x + 1), 64, 7680);
  if (size.size() != 2) throw UsageError("--size must look like 1280x720, not '" + text + "'");
  options.width = size[0];
  options.height = size[1];
}

// "Game, Treino": the scenes --scene can name.
std::string SceneList() {
  // A registry of its own, so the names can be listed for --help before any session exists.
  engine::SceneRegistry registry;
  RegisterScenes(registry);
  std::string list;
  for (const std::string& name : registry.Names()) list += (list.empty() ? "" : ", ") + name;
  return list;
}

}  // namespace

int RunScreenshotCommand(std::vector<std::string> arguments) {
  ArgumentReader reader(std::move(arguments));
  MatchOptions match;
  // Set before the options are read, so that --seed can still replace it.
  match.seed = 1;
  ScreenshotOptions options;
  options.scene = "Game";
  while (!reader.Done()) {
    std::string argument = reader.Next();
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage << "\nScenes: " << SceneList() << "\n";
      return 0;
    }
    // The shared match options get the first look; an argument they take must not reach the chain
    // below, which ends in Unknown.
    if (match.Read(reader, argument)) continue;
    if (argument == "--out") {
      options.outputPath = reader.Value(argument);
    } else if (argument == "--scene") {
      options.scene = reader.Value(argument);
    } else if (argument == "--after-taps") {
      options.taps = SplitNames(reader.Value(argument));
    } else if (argument == "--tap-seconds") {
      options.secondsPerTap = reader.NumberValue(argument, 0, 600);
    } else if (argument == "--last-tap-seconds") {
      options.secondsAfterLastTap = reader.NumberValue(argument, 0, 600);
    } else if (argument == "--size") {
      ParseSize(reader.Value(argument), options);
    } else {
      ArgumentReader::Unknown(argument);
    }
  }
  // Checked after the loop because options may come in any order.
  if (options.outputPath.empty()) throw UsageError("screenshot needs --out FILE.png");

  const FrontEndEntryPoints& frontEnds = FrontEndModule();
  GameSession session(match.dataDir, match.verbose, match.seed);
  if (!session.engine().scenes().Find(options.scene))
    throw UsageError("there is no scene '" + options.scene + "'; the scenes are: " + SceneList());
  session.WriteMatchChoice(match.choice);
  engine::Engine& engine = session.engine();
  // The callback refers to the session's engine, so it may be called only while this function is
  // running.
  options.pitTapTaken = [&engine] { return TouchesTaken(engine); };
  return frontEnds.runScreenshot(engine, options);
}

}  // namespace tabuleiro::app
