/*
 * Reports whether a window could be opened: a display variable must be set and SDL's video must
 * start.
 */
#include <SDL.h>

#include <cstdlib>

#include "app/FrontEnd.h"

namespace tabuleiro::app {

bool FrontEndHasDisplay() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL counts subsystem starts, so this undoes only the probe's own.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

}  // namespace tabuleiro::app
