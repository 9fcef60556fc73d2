#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tabuleiro::app {

// `tabuleiro search nuvi ...` (the arguments after "nuvi"): the Nuvi computer opponent's choice
// for a position, as one line of JSON.
int RunNuviSearchCommand(std::vector<std::string> arguments, std::ostream& out);

}  // namespace tabuleiro::app
