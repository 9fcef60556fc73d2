#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tabuleiro::app {

// `tabuleiro train`: the Seca computer opponent plays itself in the training scene, with no front
// end and as fast as the engine steps, for a number of matches; then its learned table is saved.
int RunTrainCommand(std::vector<std::string> arguments);
int RunTrainCommand(std::vector<std::string> arguments, std::ostream& out);

}  // namespace tabuleiro::app
