#pragma once

#include <string>
#include <vector>

namespace tabuleiro::app {

// Starts the game with the options of the main usage text.
int RunGame(std::vector<std::string> arguments);
// Runs a named command ("play", "search", ...); a UsageError for an unknown one.
int RunCommand(const std::string& command, std::vector<std::string> arguments);

}  // namespace tabuleiro::app
