#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro::app {

// The window front end. The caller has registered the scenes and loaded the first one.
struct DesktopOptions {
  std::string title = "Tabuleiro";
  int width = 1280;  // window size in screen coordinates at start
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  // When not empty, the frame times of the run (median, 99th percentile, worst, in milliseconds)
  // are written to this file when the window closes.
  std::string frameStatsPath;
  // Closes the window after this many seconds of running (0: runs until the player closes it);
  // for measured runs.
  double quitAfterSeconds = 0;
};

// Opens the window and runs the frame loop until the window is closed or the game asks to quit.
// 0 on a normal end, 1 when the window or the renderer cannot be created (the reason is logged).
int RunDesktop(engine::Engine& engine, const DesktopOptions& options);

// The terminal front end (ncurses), for machines without a display.
struct TerminalOptions {
  bool color = true;  // colours when the terminal has them
};

// Runs the terminal front end until the player quits ('x' or Ctrl-C) or the game asks to quit.
// 0 on a normal end, 1 when the terminal cannot be used.
int RunTerminal(engine::Engine& engine, const TerminalOptions& options);

// A picture of a scene rendered without a display (SDL's offscreen video driver and the software
// renderer), after scripted taps. Frames are stepped at a fixed 1/60 s, so the same engine seed
// gives the same picture.
struct ScreenshotOptions {
  std::string scene;              // loaded first when not empty
  std::vector<std::string> taps;  // object names: pits ("0-3") are tapped, buttons clicked, at their pixel
  std::string outputPath;         // the PNG to write
  int width = 1920;
  int height = 1080;
  double settleSeconds = 8;         // game run before the first tap (the opening camera and hands)
  double secondsPerTap = 10;        // run after each tap, for the move to play out
  double secondsAfterLastTap = -1;  // run after the last tap instead, when not negative
  // Whether a tap on a pit is taken now; a pit's tap waits for it (game seconds, up to a limit).
  std::function<bool()> pitTapTaken;
};

// 0 when the PNG was written; 1 otherwise (the reason on standard error).
int RunScreenshot(engine::Engine& engine, const ScreenshotOptions& options);

// True when a window can be opened: DISPLAY or WAYLAND_DISPLAY is set and SDL's video starts.
bool FrontEndHasDisplay();

// The executable keeps the front ends, with the libraries they need (SDL and its companions,
// ncurses), in a module beside it that it loads only when a front end starts: the command-line tools
// then start without them. The module hands over its entry points from one C function; the tests link
// the front ends in and call them directly.
struct FrontEndEntryPoints {
  int (*runDesktop)(engine::Engine& engine, const DesktopOptions& options);
  int (*runScreenshot)(engine::Engine& engine, const ScreenshotOptions& options);
  bool (*hasDisplay)();
  int (*runTerminal)(engine::Engine& engine, const TerminalOptions& options);
};

// The front ends' module is missing or cannot be loaded; the message names it and says why.
class FrontEndUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The module's entry points (loading it again gives the same module); a FrontEndUnavailable when it
// cannot be loaded.
const FrontEndEntryPoints& FrontEndModule();

}  // namespace tabuleiro::app
