/*
 * Plays a recorded match again from its taps, then either prints it as JSON lines or lets the user
 * step through it. Both modes run the same scripted match to its end first. For stepping, the
 * printed lines are caught in a string, PositionsOf turns them back into boards, and Step moves an
 * index over those boards as keys arrive. Going back therefore never undoes anything in the
 * engine.
 */
#include "app/ReplayCommand.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/MatchOptions.h"
#include "app/NuviScriptedMatch.h"
#include "app/RecordFile.h"
#include "app/ScriptedMatch.h"
#include "core/MatchRecorder.h"
#include "platform/engine/Engine.h"

namespace tabuleiro::app {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kUsage = R"(Usage: tabuleiro replay FILE [--headless] [OPTIONS]

Plays a match record back (the record-NNNNNN.json files that every finished offline match leaves
in the data folder). Both sides' taps are played as two people on one device would, from the
recorded set-up; the computer does not choose again.

With --headless, or when standard output is not a terminal, prints the run as `tabuleiro play`
does: first {"record":{"variant":V,"numPlayer":N,"gLevel":L,"firstPlayer":F,"taps":T,
"totals":[T0,T1],"undos":U,"endedByChoice":E}}, then one JSON line per move, and the result last.
A match its players ended early (E true) is ended again at the question after its last tap, which
is answered "end". Otherwise shows the board move by move: n, space or the right arrow goes
forward, p or the left arrow back, q quits.

A record that is missing, cut short or malformed is named with the reason on standard error, and
the command exits with status 1; the file is left as it is.

Options:
  --headless              print the JSON lines instead of stepping in the terminal
  --data-dir DIR          the data folder (preferences, learned table, log)
  --seed N                seed of the random generator (default 1)
  --verbose               copy the debug log to standard error
  --help                  print this help
)";

// Indexed by the record's variant number, so the order must stay: 0 Pia, 1 Seca, 2 Nuvi.
constexpr const char* kVariantNames[] = {"Pia", "Seca", "Nuvi"};
// In seconds. It is the length of the single step taken between loading the scene and stopping the
// recorder.
constexpr double kFrame = 1.0 / 30;

// The board after each move: 12 counts (row 0, then row 1) and the captured seeds.
struct Position {
  std::array<int, 12> board{};
  std::array<int, 2> captured{};
};

// Rebuilds the boards from the script's own output. Entry 0 is the opening board with 4 seeds in
// each of the 12 pits, 48 in all, and entry k is the board after the k-th move line, so a match of
// 20 moves gives 21 entries.
std::vector<Position> PositionsOf(const std::string& lines) {
  std::vector<Position> positions(1);
  positions.front().board.fill(4);
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    // With exceptions off, text that is not JSON yields a discarded value, which is no object and
    // is skipped. The record, panel and result lines have no "move" key and drop out the same way.
    const Json json = Json::parse(line, nullptr, false);
    if (!json.is_object() || !json.contains("move")) continue;
    positions.push_back(
        {json.at("board").get<std::array<int, 12>>(), json.at("captured").get<std::array<int, 2>>()});
  }
  return positions;
}

// Raw keys from the terminal for as long as it lives.
class RawKeys {
 public:
  // Turns off line buffering and echo, so a key counts without Enter and does not appear on the
  // board. VMIN 1 with VTIME 0 makes a read wait for at least one byte.
  RawKeys() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~RawKeys() {
    // Restores the settings only if they were really changed; otherwise saved_ may hold nothing
    // useful.
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  // A copy would restore the terminal when it is destroyed, while the original still needs raw
  // keys.
  RawKeys(const RawKeys&) = delete;
  RawKeys& operator=(const RawKeys&) = delete;

  // +1 forward, -1 back, 0 quit.
  int Next() const {
    while (true) {
      char c = 0;
      // End of input or a read error counts as quit, so the loop cannot spin on a closed terminal.
      if (read(STDIN_FILENO, &c, 1) != 1) return 0;
      if (c == 'q' || c == 'Q') return 0;
      if (c == 'n' || c == ' ' || c == 'l') return 1;
      if (c == 'p' || c == 'h') return -1;
      // Arrow keys arrive as three bytes: escape, '[' and a letter, C for right and D for left.
      // Other keys are ignored and the loop reads on.
      if (c == '\x1b') {
        char sequence[2] = {};
        if (read(STDIN_FILENO, sequence, 2) == 2 && sequence[0] == '[') {
          if (sequence[1] == 'C') return 1;
          if (sequence[1] == 'D') return -1;
        }
      }
    }
  }

 private:
  termios saved_{};
  bool active_ = false;
};

// Builds the whole screen in memory and writes it in one go, starting with the codes that move the
// cursor home and clear the terminal. `shown` must be a valid index into `positions`.
void Draw(const MatchRecord& record, const std::vector<Position>& positions, std::size_t shown) {
  const Position& p = positions[shown];
  std::ostringstream screen;
  screen << "\x1b[H\x1b[2J" << kVariantNames[record.variant] << "  -  move " << shown << " of "
         << positions.size() - 1 << "   (recorded result " << record.totals[0] << "-" << record.totals[1]
         << ", " << record.Outcome() << ")\n\n";
  char cell[8];
  screen << "  opponent ";
  // The far row runs from pit 5 down to 0, so the board reads as a ring: ring index 11 stands
  // above pit 0 and index 6 above pit 5.
  for (int pit = 5; pit >= 0; --pit) {
    std::snprintf(cell, sizeof cell, "[%2d] ", p.board[static_cast<std::size_t>(6 + pit)]);
    screen << cell;
  }
  screen << "  captured " << p.captured[1] << "\n  you      ";
  for (int pit = 0; pit < 6; ++pit) {
    std::snprintf(cell, sizeof cell, "[%2d] ", p.board[static_cast<std::size_t>(pit)]);
    screen << cell;
  }
  screen << "  captured " << p.captured[0] << "\n\n";
  // Position k was reached by tap k - 1, so position 3 shows taps[2]. The opening board has no
  // last move, and the upper bound protects the index if there are more positions than taps.
  if (shown > 0 && shown <= record.taps.size()) {
    const MatchRecord::Tap& tap = record.taps[shown - 1];
    screen << "  last move: " << (tap.by == 0 ? "you" : "opponent") << ", pit " << tap.pit << "\n\n";
  }
  screen << "  n / right: forward   p / left: back   q: quit\n";
  std::cout << screen.str() << std::flush;
}

// The RawKeys object lives as long as this function, so the terminal is back to normal when it
// returns. Steps past either end leave the index alone and draw the same board again.
void Step(const MatchRecord& record, const std::vector<Position>& positions) {
  const RawKeys keys;
  std::size_t shown = 0;
  Draw(record, positions, shown);
  while (const int step = keys.Next()) {
    if (step > 0 && shown + 1 < positions.size()) ++shown;
    if (step < 0 && shown > 0) --shown;
    Draw(record, positions, shown);
  }
  std::cout << "\n";
}

}  // namespace

int RunReplayCommand(std::vector<std::string> arguments) {
  ArgumentReader reader(std::move(arguments));
  MatchOptions options;
  options.seed = 1;
  std::optional<std::string> file;
  bool headless = false;
  while (!reader.Done()) {
    std::string argument = reader.Next();
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (argument == "--headless") {
      headless = true;
    } else if (options.Read(reader, argument)) {
      // The shared reader also accepts the options that choose a match, so they are refused right
      // after being read. The record alone decides the set-up.
      if (options.choiceGiven)
        throw UsageError("the record sets the match up: leave out --variant, --players, --level");
    } else if (!argument.starts_with("-") && !file) {
      // The first argument without a dash is the file. A second one falls through to the
      // unknown-argument case.
      file = argument;
    } else {
      ArgumentReader::Unknown(argument);
    }
  }
  if (!file) throw UsageError("replay needs the record FILE");
  MatchRecord record;
  try {
    record = ReadRecordFile(*file);
  } catch (const RecordFileError& error) {
    std::cerr << "tabuleiro replay: " << error.what() << "\n";
    return 1;
  }
  // Stepping needs a terminal on both sides, one to draw on and one to read keys from. If either
  // is redirected, the run prints JSON lines.
  if (!isatty(STDOUT_FILENO) || !isatty(STDIN_FILENO)) headless = true;

  GameSession session(options.dataDir, options.verbose, options.seed);
  engine::Engine& engine = session.engine();
  // The 1 stores the match as one between two people, whatever the record says, so the computer
  // does not move and each recorded tap has its turn.
  WriteRecordSetUp(engine, record, 1);
  engine.LoadScene("Game");
  engine.Step(kFrame);
  // A replay is not a new match to keep.
  if (auto* recorder = engine.FindComponent<MatchRecorder>()) recorder->Stop();

  std::ostringstream lines;
  // When stepping, the script writes into `lines`, so no JSON reaches the screen and the boards
  // can be rebuilt afterwards.
  std::ostream& out = headless ? std::cout : lines;
  out << Json{{"record",
               {{"variant", record.variant},
                {"numPlayer", record.players},
                {"gLevel", record.level},
                {"firstPlayer", record.firstPlayer},
                {"taps", record.taps.size()},
                {"totals", record.totals},
                {"undos", record.undos},
                {"endedByChoice", record.endedByChoice}}}}
             .dump()
      << '\n';
  std::vector<std::string> taps;
  // Takes the taps of both sides in recorded order, unlike PersonTaps, which leaves out the
  // computer's.
  for (const MatchRecord::Tap& tap : record.taps) taps.push_back(tap.pit);
  int status = 0;
  if (record.variant == 2) {
    status = NuviScriptedMatch(engine, out).Play(taps);
  } else {
    ScriptedMatch match(engine, out);
    if (record.endedByChoice) match.EndAfterTheTaps();
    status = match.Play(taps);
  }
  // Stepping starts only after the replay has succeeded. A failed one returns its status without
  // showing a board.
  if (!headless && status == 0) Step(record, PositionsOf(lines.str()));
  return status;
}

}  // namespace tabuleiro::app
