#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tabuleiro::app {

// `tabuleiro bench`: the Seca search on a fixed set of positions, ending with its node count.
int RunBenchCommand(std::vector<std::string> arguments);
int RunBenchCommand(std::vector<std::string> arguments, std::ostream& out);

}  // namespace tabuleiro::app
