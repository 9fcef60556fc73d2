#pragma once

#include <functional>
#include <string>

namespace tabuleiro::engine {

// The device screen as the game sees it. The front end keeps the size current and installs the
// capture hook; headless runs keep the reference size and capture nothing.
struct Screen {
  int width = 1920;
  int height = 1080;
  bool keepAwake = false;
  // Writes the current picture to a PNG file; false when nothing can be captured.
  std::function<bool(const std::string& path)> capture;

  bool Capture(const std::string& path) const { return capture && capture(path); }
};

}  // namespace tabuleiro::engine
