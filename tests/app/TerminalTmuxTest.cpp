#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/scene/SavedMatch.h"
#include "platform/files/DataFolder.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The game in the terminal front end, inside a detached 80 x 24 tmux session on a private server,
// read with capture-pane and played with send-keys as a person at a terminal would.
class TmuxGame {
 public:
  explicit TmuxGame(const std::string& command) : server_("tabuleiro-test-" + std::to_string(::getpid())) {
    Run("new-session -d -s game -x 80 -y 24 " + Quoted(command));
  }
  ~TmuxGame() { Run("kill-server"); }

  std::string Screen() const {
    std::string text;
    FILE* pipe = ::popen(("tmux -L " + server_ + " capture-pane -p -t game 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    ::pclose(pipe);
    return text;
  }
  void Keys(const std::string& keys) const { Run("send-keys -t game " + keys); }
  // The process in the pane: the game itself.
  int Pid() const {
    FILE* pipe =
        ::popen(("tmux -L " + server_ + " display -p -t game '#{pane_pid}' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return -1;
    int pid = -1;
    if (std::fscanf(pipe, "%d", &pid) != 1) pid = -1;
    ::pclose(pipe);
    return pid;
  }
  bool Running() const { return Run("has-session -t game") == 0; }

  // Polls the screen until `done` holds; the limit only guards against a hang.
  bool WaitFor(const std::function<bool(const std::string&)>& done, double limitSeconds,
               const std::function<void()>& meanwhile = {}) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done(Screen())) return true;
      if (meanwhile) meanwhile();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done(Screen());
  }

 private:
  int Run(const std::string& arguments) const {
    return std::system(("tmux -L " + server_ + " " + arguments + " >/dev/null 2>&1").c_str());
  }
  std::string server_;
};

// The counts of the board rows on the screen, far row first, each left to right.
std::vector<std::vector<std::string>> BoardRows(const std::string& screen) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(screen);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream words(line);
    std::string word;
    bool board = false;
    while (words >> word) {
      if (word == "|" || word == "\xe2\x94\x82" || word == "x") {  // the box's wall, ASCII or line drawing
        board = true;
        continue;
      }
      if (board) cells.push_back(word);
    }
    if (cells.size() == 6) rows.push_back(cells);
  }
  return rows;
}

TEST(TerminalTmuxTest, APersonPlaysAMoveAndSeesTheCountsChange) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir data;
  TmuxGame game(std::string(TABULEIRO_BINARY) + " --terminal --variant seca --players 2 --data-dir " +
                Quoted(data.Path().string()));
  const std::vector<std::string> fours(6, "4");
  ASSERT_TRUE(game.WaitFor(
      [&](const std::string& s) {
        return BoardRows(s) == decltype(BoardRows(s)){fours, fours};
      },
      30))
      << game.Screen();
  // Pit 3 of the near row holds 4 seeds: they go into the two pits after it and the first two of the
  // far row (shown right to left), and a last seed on 5 takes nothing. Keys typed before the match
  // opens are ignored, so the key is sent again until the move starts.
  const std::vector<std::vector<std::string>> after{{"4", "4", "4", "4", "5", "5"},
                                                    {"4", "4", "4", "0", "5", "5"}};
  bool started = false;
  EXPECT_TRUE(game.WaitFor(
      [&](const std::string& s) {
        auto rows = BoardRows(s);
        started = started || (rows.size() == 2 && rows[1][3] == "0");
        return rows == after;
      },
      60,
      [&] {
        if (!started) game.Keys("4");
      }))
      << game.Screen();
  game.Keys("x");
  EXPECT_TRUE(game.WaitFor([&](const std::string&) { return !game.Running(); }, 10)) << game.Screen();
}

// Plays `key` until the board changes, then waits until it has stayed the same for a while with a
// player's turn shown (the move is over, and counted); the board it settled on, empty on a hang.
std::vector<std::vector<std::string>> PlaySettled(const TmuxGame& game, const std::string& key) {
  const auto before = BoardRows(game.Screen());
  bool started = false;
  if (!game.WaitFor(
          [&](const std::string& s) {
            started = started || (BoardRows(s).size() == 2 && BoardRows(s) != before);
            return started;
          },
          30, [&] { game.Keys(key); })) {
    return {};
  }
  auto last = BoardRows(game.Screen());
  auto since = std::chrono::steady_clock::now();
  const bool settled = game.WaitFor(
      [&](const std::string& s) {
        const auto rows = BoardRows(s);
        if (rows != last) last = rows, since = std::chrono::steady_clock::now();
        return s.find("> Player") != std::string::npos &&
               std::chrono::steady_clock::now() - since > std::chrono::milliseconds(1500);
      },
      60);
  return settled ? last : decltype(last){};
}

// Each variant's match, killed with no goodbye after two moves, shows the same board when the game
// starts again (Nuvi's counts carry who owns each pit).
class TerminalKillTest : public testing::TestWithParam<const char*> {};

TEST_P(TerminalKillTest, AMatchKilledInTheMiddleGoesOnAtTheNextStart) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir data;
  const std::string command = std::string(TABULEIRO_BINARY) + " --terminal --variant " + GetParam() +
                              " --players 2 --data-dir " + Quoted(data.Path().string());
  std::vector<std::vector<std::string>> before;
  {
    TmuxGame game(command);
    ASSERT_TRUE(game.WaitFor([&](const std::string& s) { return BoardRows(s).size() == 2; }, 30))
        << game.Screen();
    // Near pit 3, then the far row's third pit from the left (key e).
    ASSERT_FALSE(PlaySettled(game, "3").empty()) << game.Screen();
    before = PlaySettled(game, "e");
    ASSERT_FALSE(before.empty()) << game.Screen();
    const int pid = game.Pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(game.WaitFor([&](const std::string&) { return !game.Running(); }, 10));
  }
  TmuxGame again(command);
  EXPECT_TRUE(again.WaitFor([&](const std::string& s) { return BoardRows(s) == before; }, 30))
      << again.Screen();
  again.Keys("x");
}

INSTANTIATE_TEST_SUITE_P(Variants, TerminalKillTest, testing::Values("seca", "pia", "nuvi"),
                         [](const auto& param) { return std::string(param.param); });

// The result screen at 80 x 24: one card with both names and totals, under a board whose stores
// show the same totals. The match is resumed one move from its end (a saved state), and that move
// leaves the far row unable to reach the near one.
TEST(TerminalTmuxTest, TheResultIsOneCardThatFitsTheTerminal) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir data;
  scene::MatchState last;
  last.variant = 1;
  last.players = 1;
  last.board = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  last.captured = {23, 24};
  last.moves = 40;
  ASSERT_TRUE(
      files::DataFolder(data.Path()).WriteTextAtomically(scene::SavedMatch::kFileName, last.ToJson()));
  TmuxGame game(std::string(TABULEIRO_BINARY) + " --terminal --variant seca --players 2 --data-dir " +
                Quoted(data.Path().string()));
  const std::vector<std::string> zeros(6, "0");
  const std::vector<std::vector<std::string>> resumed{zeros, {"0", "0", "0", "0", "0", "1"}};
  ASSERT_TRUE(game.WaitFor([&](const std::string& s) { return BoardRows(s) == resumed; }, 30))
      << game.Screen();
  const auto over = [](const std::string& s) { return s.find("Player 2 wins!") != std::string::npos; };
  bool started = false;
  ASSERT_TRUE(game.WaitFor(
      [&](const std::string& s) {
        started = started || BoardRows(s) != resumed;
        return over(s);
      },
      60,
      [&] {
        if (!started) game.Keys("6");
      }))
      << game.Screen();
  const std::string screen = game.Screen();
  std::istringstream lines(screen);
  std::string line, card;
  int rows = 0;
  while (std::getline(lines, line)) {
    ++rows;
    EXPECT_LE(line.size(), 80u) << line;
    if (line.find("Player 1") != std::string::npos && line.find("Player 2") != std::string::npos)
      card += line;
    if (line.find(" 23 ") != std::string::npos && line.find(" 25 ") != std::string::npos) card += "|totals";
  }
  EXPECT_LE(rows, 24);
  EXPECT_NE(card.find("Seca"), std::string::npos) << screen;        // both names, the variant between
  EXPECT_NE(card.find("|totals"), std::string::npos) << screen;     // both totals on one line
  EXPECT_NE(screen.find("total 23"), std::string::npos) << screen;  // the board's stores agree
  EXPECT_NE(screen.find("total 25"), std::string::npos) << screen;
  EXPECT_NE(screen.find("the seed left on the board went to Player 2"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[n] Restart"), std::string::npos) << screen;
  game.Keys("x");
}

}  // namespace
}  // namespace tabuleiro::tests
