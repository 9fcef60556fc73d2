#include "app/BenchCommand.h"

#include <iostream>

#include "app/CommandLine.h"
#include "opponents/NuviBench.h"
#include "opponents/SecaBench.h"

namespace tabuleiro::app {
namespace {

constexpr const char* kUsage = R"(Usage: tabuleiro bench [--variant seca|nuvi] [--verify]

Searches a fixed set of Seca positions at level 1 and then level 2 on one thread, printing a line
per search and, on the last lines, "Nodes searched: N" and the nodes searched per second. N is the
search's signature: it changes only when what the search does changes.

With --variant nuvi, searches a fixed set of Nuvi positions at 4 and 10 plies, then times the
level-2 search (median and worst per move) on those and on positions from games played out, for the
step-by-step search and the fast one; "Nodes searched: N" is again the signature.

Options:
  --variant V  seca (the default) or nuvi
  --verify     instead, check every choice against the step-by-step search (slow)
  --help     print this help
)";

}  // namespace

int RunBenchCommand(std::vector<std::string> arguments) {
  return RunBenchCommand(std::move(arguments), std::cout);
}

int RunBenchCommand(std::vector<std::string> arguments, std::ostream& out) {
  ArgumentReader reader(std::move(arguments));
  bool verify = false;
  int variant = 1;
  while (!reader.Done()) {
    const std::string argument = reader.Next();
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return 0;
    }
    if (argument == "--verify") {
      verify = true;
    } else if (argument == "--variant") {
      variant = ParseVariant(reader.Value(argument));
      if (variant == 0) throw UsageError("bench: pia has no searching opponent");
    } else {
      ArgumentReader::Unknown(argument);
    }
  }
  if (variant == 2) {
    if (verify) return NuviBench::Verify(out) ? 0 : 1;
    NuviBench::RunBench(out);
    return 0;
  }
  if (verify) return SecaBench::Verify(out) ? 0 : 1;
  SecaBench::RunBench(out);
  return 0;
}

}  // namespace tabuleiro::app
