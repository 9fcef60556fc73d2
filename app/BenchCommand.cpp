#include "app/BenchCommand.h"

#include <iostream>

#include "app/CommandLine.h"
#include "opponents/PiaBench.h"
#include "opponents/SecaBench.h"

namespace tabuleiro::app {
namespace {

constexpr const char* kUsage = R"(Usage: tabuleiro bench [--variant pia|seca] [--verify]

Searches a fixed set of Seca positions at level 1 and then level 2 on one thread, printing a line
per search and then "Nodes searched: N" and the nodes searched per second; then the same for sets
of Pia positions, with the time of each search beside that of the step-by-step search and the
median and worst level-2 time of each set. Each N is its search's signature: it changes only when
what the search does changes.

Options:
  --variant V   only the positions of this variant
  --verify      instead, check every choice against the step-by-step search (slow)
  --help        print this help
)";

}  // namespace

int RunBenchCommand(std::vector<std::string> arguments) {
  return RunBenchCommand(std::move(arguments), std::cout);
}

int RunBenchCommand(std::vector<std::string> arguments, std::ostream& out) {
  ArgumentReader reader(std::move(arguments));
  bool verify = false;
  int variant = -1;  // every variant with a searching opponent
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
      if (variant != 0 && variant != 1)
        throw UsageError("bench: only pia and seca have a searching opponent");
    } else {
      ArgumentReader::Unknown(argument);
    }
  }
  bool agree = true;
  if (variant != 0) {
    if (verify)
      agree = SecaBench::Verify(out) && agree;
    else
      SecaBench::RunBench(out);
  }
  if (variant != 1) {
    if (verify)
      agree = PiaBench::Verify(out) && agree;
    else
      PiaBench::RunBench(out);
  }
  return agree ? 0 : 1;
}

}  // namespace tabuleiro::app
