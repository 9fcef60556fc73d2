#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tabuleiro::app {

// `tabuleiro search seca ...`: the Seca computer opponent's choice for a position, as one line of
// JSON. Nothing is learned or sent.
int RunSearchCommand(std::vector<std::string> arguments);
int RunSearchCommand(std::vector<std::string> arguments, std::ostream& out);

}  // namespace tabuleiro::app
