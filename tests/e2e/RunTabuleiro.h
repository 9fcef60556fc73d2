#pragma once

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tabuleiro::tests {

// How a run of the built game ended: its exit status (-1 when a signal ended it) and what it printed.
struct Outcome {
  int status;
  std::string output;
};

// Runs the built game with `arguments` through the shell; `output` is standard output, with standard
// error too when asked. `setUp` is shell commands run first in the same shell (limits, traps);
// `binary` replaces the built game (a copy of it elsewhere).
Outcome RunTabuleiro(const std::string& arguments, bool withErrors = false, const std::string& setUp = "",
                     const std::string& binary = TABULEIRO_BINARY);

// Each line of a run's output read as JSON; a line that is not JSON (a message on standard error)
// is left out.
std::vector<nlohmann::json> JsonLines(const std::string& output);

// The built game started in the background with `arguments` (no shell), for tests that signal it
// while it runs. Standard output and error go to `outputFile`. A run still going when the object goes
// away is killed.
class BackgroundRun {
 public:
  BackgroundRun(const std::vector<std::string>& arguments, std::filesystem::path outputFile);
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  bool started() const { return pid_ > 0; }
  void Signal(int signal) const;
  // Waits for the end of the run; the output is what it printed.
  Outcome Wait();

 private:
  pid_t pid_ = -1;
  std::filesystem::path outputFile_;
};

}  // namespace tabuleiro::tests
