#pragma once

#include <string>
#include <vector>

namespace tabuleiro::app {

// `tabuleiro replay FILE`: plays a match record back, headless or move by move in the terminal.
int RunReplayCommand(std::vector<std::string> arguments);

}  // namespace tabuleiro::app
