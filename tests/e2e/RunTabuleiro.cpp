/*
 * Runs the game's binary as a child process and hands back its exit status and text. One path goes
 * through a shell and a pipe and blocks until the run ends; the other spawns the binary directly
 * and sends its output to a file, so a test can signal it and read what it wrote. There `Wait`
 * reaps the child first and reads the file afterwards.
 */
#include "tests/e2e/RunTabuleiro.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tabuleiro::tests {

Outcome RunTabuleiro(const std::string& arguments, bool withErrors, const std::string& setUp,
                     const std::string& binary) {
  // With a set-up the line reads like "ulimit -f 64; exec game train 2>&1": `exec` puts the game
  // in the shell's place, so limits and ignored signals carry over and the status is the game's
  // own.
  const std::string command = setUp + (setUp.empty() ? "" : "; exec ") + binary + " " + arguments +
                              (withErrors ? " 2>&1" : " 2>/dev/null");
  Outcome run{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    run.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

BackgroundRun::BackgroundRun(const std::vector<std::string>& arguments, std::filesystem::path outputFile)
    : outputFile_(std::move(outputFile)) {
  std::vector<std::string> words = {TABULEIRO_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // These pointers lead into `words`, which must not grow or go away before the spawn.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // The actions run in order in the child: descriptor 1 must be the file before 2 is copied from
  // it. Sharing one open file also keeps the two streams from overwriting each other.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 1, outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  ::posix_spawn_file_actions_destroy(&actions);
}

BackgroundRun::~BackgroundRun() {
  // A pid of -1 given to `kill` would reach every process this user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  Wait();
}

void BackgroundRun::Signal(int signal) const {
  if (pid_ > 0) ::kill(pid_, signal);
}

Outcome BackgroundRun::Wait() {
  Outcome run{-1, {}};
  if (pid_ <= 0) return run;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Once reaped, the pid may be reused, so it is forgotten here; a second `Wait` returns -1 and no
  // text.
  pid_ = -1;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(outputFile_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  run.output = text.str();
  return run;
}

std::vector<nlohmann::json> JsonLines(const std::string& output) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    // With exceptions off, a bad line gives a discarded value instead of a throw.
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (!parsed.is_discarded()) lines.push_back(std::move(parsed));
  }
  return lines;
}

}  // namespace tabuleiro::tests
