/*
 * Parses the bench options and then runs a table of benchmarks, one entry per variant, sending
 * their output to the given stream. The options are read to the end before the first benchmark
 * starts, so a bad argument fails at once with a UsageError. The same table serves measuring and
 * checking; the exit status reflects only the checking.
 */
#include "app/BenchCommand.h"

#include <cstdint>
#include <iostream>

#include "app/CommandLine.h"
#include "opponents/NuviBench.h"
#include "opponents/PiaBench.h"
#include "opponents/SecaBench.h"

namespace tabuleiro::app {
namespace {

constexpr const char* kUsage = R"(Usage: tabuleiro bench [--variant pia|seca|nuvi] [--verify]

Searches a fixed set of Seca positions at level 1 and then level 2 on one thread, printing a line
per search and then "Nodes searched: N" and the nodes searched per second; then the same for sets
of Pia positions, with the time of each search beside that of the step-by-step search and the
median and worst level-2 time of each set; then a fixed set of Nuvi positions at 4 and 10 plies,
and the level-2 time (median and worst per move) on those and on positions from games played out,
for the step-by-step search and the fast one. Each N is its search's signature: it changes only
when what the search does changes.

Options:
  --variant V   only the positions of this variant
  --verify      instead, check every choice against the step-by-step search (slow)
  --help        print this help
)";

struct VariantBench {
  int variant;
  std::uint64_t (*run)(std::ostream&);  // the node count it prints
  bool (*verify)(std::ostream&);
};

// Entries run in this order, which is the order the usage text describes. The variant numbers must
// match what ParseVariant returns, or --variant would pick the wrong entry or none.
constexpr VariantBench kBenches[] = {
    {1, SecaBench::RunBench, SecaBench::Verify},
    {0, PiaBench::RunBench, PiaBench::Verify},
    {2, NuviBench::RunBench, NuviBench::Verify},
};

}  // namespace

int RunBenchCommand(std::vector<std::string> arguments) {
  return RunBenchCommand(std::move(arguments), std::cout);
}

int RunBenchCommand(std::vector<std::string> arguments, std::ostream& out) {
  ArgumentReader reader(std::move(arguments));
  bool verify = false;
  int variant = -1;  // every variant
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
    } else {
      ArgumentReader::Unknown(argument);
    }
  }
  bool agree = true;
  for (const VariantBench& bench : kBenches) {
    if (variant != -1 && variant != bench.variant) continue;
    // verify is called on the left of &&, so a disagreement in one variant does not keep the later
    // ones from being checked. Without --verify, agree stays true and the result is 0.
    if (verify)
      agree = bench.verify(out) && agree;
    else
      bench.run(out);
  }
  return agree ? 0 : 1;
}

}  // namespace tabuleiro::app
