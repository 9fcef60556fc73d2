#pragma once

#include <string>
#include <vector>

namespace tabuleiro::app {

// `tabuleiro screenshot`: renders a scene to a PNG without a display.
int RunScreenshotCommand(std::vector<std::string> arguments);

}  // namespace tabuleiro::app
