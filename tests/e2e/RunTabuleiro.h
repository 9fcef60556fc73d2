#pragma once

#include <string>

namespace tabuleiro::tests {

// How a run of the built game ended: its exit status (-1 when a signal ended it) and what it printed.
struct Outcome {
  int status;
  std::string output;
};

// Runs the built game with `arguments` through the shell; `output` is standard output, with standard
// error too when asked.
Outcome RunTabuleiro(const std::string& arguments, bool withErrors = false);

}  // namespace tabuleiro::tests
