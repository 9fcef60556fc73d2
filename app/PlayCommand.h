#pragma once

#include <string>
#include <vector>

namespace tabuleiro::app {

// `tabuleiro play`: a scripted match for tests, bug reports and replays. Taps from the command
// line go through the same path as a touch; one JSON line is printed per completed move.
int RunPlayCommand(std::vector<std::string> arguments);

}  // namespace tabuleiro::app
