#include "app/BenchCommand.h"

#include <iostream>

#include "app/CommandLine.h"
#include "opponents/SecaBench.h"

namespace tabuleiro::app {
namespace {

constexpr const char* kUsage = R"(Usage: tabuleiro bench [--verify]

Searches a fixed set of Seca positions at level 1 and then level 2 on one thread, printing a line
per search and, on the last lines, "Nodes searched: N" and the nodes searched per second. N is the
search's signature: it changes only when what the search does changes.

Options:
  --verify   instead, check every choice against the step-by-step search (slow)
  --help     print this help
)";

}  // namespace

int RunBenchCommand(std::vector<std::string> arguments) {
  return RunBenchCommand(std::move(arguments), std::cout);
}

int RunBenchCommand(std::vector<std::string> arguments, std::ostream& out) {
  ArgumentReader reader(std::move(arguments));
  bool verify = false;
  while (!reader.Done()) {
    const std::string argument = reader.Next();
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return 0;
    }
    if (argument == "--verify") {
      verify = true;
    } else {
      ArgumentReader::Unknown(argument);
    }
  }
  if (verify) return SecaBench::Verify(out) ? 0 : 1;
  SecaBench::RunBench(out);
  return 0;
}

}  // namespace tabuleiro::app
