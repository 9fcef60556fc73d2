#include "tests/e2e/RunTabuleiro.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace tabuleiro::tests {

Outcome RunTabuleiro(const std::string& arguments, bool withErrors) {
  const std::string command =
      std::string(TABULEIRO_BINARY) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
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

}  // namespace tabuleiro::tests
