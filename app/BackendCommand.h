#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tabuleiro::app {

// `tabuleiro backend REQUEST FIELD=VALUE...`: one request of the web back end, sent through the
// game's own client as the game sends it, and its answer printed.
int RunBackendCommand(std::vector<std::string> arguments);
int RunBackendCommand(std::vector<std::string> arguments, std::ostream& out);

}  // namespace tabuleiro::app
