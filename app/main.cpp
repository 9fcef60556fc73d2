// tabuleiro: the game, and the commands for scripted runs and for studying the games.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/FrontEnd.h"

namespace {

// A raw string, printed exactly as laid out here. Apart from --help and --version, main does not
// interpret the options listed; it passes them to RunGame, so this text has to be kept in step
// with the parsing by hand.
constexpr const char* kUsage = R"(Usage: tabuleiro [OPTIONS]
       tabuleiro COMMAND [OPTIONS]

Plays Pia, Seca and Nuvi, sowing games of two rows of six pits and 48 seeds.

With no command, opens the main menu: in a window when a display is available, otherwise in the
terminal. With --variant, --players or --level the match starts at once instead, set up as the
menu would.

Options:
  --desktop               open the game in a window
  --terminal              play in the terminal
  --headless              run the scenes with no front end (diagnostics; ends on Ctrl-C)
  --variant pia|seca|nuvi start a match of this variant (default seca)
  --players 1|2           1: against the computer (default), 2: two people on this device
  --level 0|1|2           the computer's level: beginner, amateur, semi-professional (default 0)
  --face-to-face on|off   two people on this device sit face to face (a tablet between them): the
                          far player's scoreboard is turned to them; kept (default off)
  --data-dir DIR          keep preferences and saved data in DIR instead of
                          $XDG_DATA_HOME/tabuleiro (or ~/.local/share/tabuleiro)
  --seed N                fix every random choice of the run (to reproduce a game)
  --verbose               copy the debug log to standard error
  --frame-stats FILE      desktop: write the frame times (median, 99th percentile, worst) to FILE
                          when the window closes
  --quit-after SECONDS    desktop: close the window after SECONDS (for measured runs)
  --version               print the version and exit
  --help                  print this help and exit

Commands (each has --help):
  play        a scripted match: taps from the command line, one JSON line per move
  replay      play a match record back, headless or move by move in the terminal
  screenshot  render a scene to a PNG file without a display
  search      the computer opponent's choice for a position, as JSON
  bench       search a fixed set of positions and print a node count
  train       let the computer play itself to fill its learned table
  backend     send one request of the web back end as the game does and print the answer, or
              run one of the game's flows with it (--flow: login, a result, challenges, ...)
)";

}  // namespace

// Chooses between a command, the help or version text, and the game. The exit status is 2 for a
// usage error, 1 when no front end is available, and otherwise what the chosen run returns. Both
// runs are called inside the try, so their errors are reported alike.
int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    // A command counts only as the first word: "play --help" goes to RunCommand with "--help" left
    // in the list, while "--seed 5 play" goes to RunGame with "play" still in it. The empty check
    // has to come first, because arguments[0] does not exist without it.
    if (!arguments.empty() && !arguments[0].starts_with("-")) {
      // The name is copied before the erase, which shifts the remaining arguments down over it.
      std::string command = arguments[0];
      arguments.erase(arguments.begin());
      return tabuleiro::app::RunCommand(command, std::move(arguments));
    }
    // The whole list is scanned before the game starts, so --help works after other options too.
    // If both --help and --version are given, the earlier one decides.
    for (const std::string& argument : arguments) {
      if (argument == "--help" || argument == "-h") {
        std::cout << kUsage;
        return 0;
      }
      if (argument == "--version") {
        std::cout << "tabuleiro " << TABULEIRO_VERSION << "\n";
        return 0;
      }
    }
    return tabuleiro::app::RunGame(std::move(arguments));
  } catch (const tabuleiro::app::UsageError& error) {
    std::cerr << "tabuleiro: " << error.what() << "\nTry 'tabuleiro --help'.\n";
    return 2;
  } catch (const tabuleiro::app::FrontEndUnavailable& error) {
    std::cerr << "tabuleiro: " << error.what() << "\n";
    return 1;
  }
}
