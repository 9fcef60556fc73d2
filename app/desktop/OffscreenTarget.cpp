/*
 * Sets up a renderer that needs no display and takes it down again. The constructor first tries a
 * hidden window on the offscreen video driver, then an ARGB surface in memory; whichever works,
 * callers draw through the same renderer. If both fail, error_ keeps SDL's message.
 */
#include "app/desktop/OffscreenTarget.h"

#include <string>

namespace tabuleiro::app::desktop {

OffscreenTarget::OffscreenTarget(int width, int height) {
  // Only this subsystem start uses the offscreen driver; the hint is put back afterwards.
  const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  // A copy, because setting the hint frees the string SDL handed out.
  std::string saved = previous != nullptr ? previous : "";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (previous != nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, saved.c_str());
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  if (videoStarted_) {
    window_.reset(SDL_CreateWindow("tabuleiro", 0, 0, width, height, SDL_WINDOW_HIDDEN));
    if (window_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!renderer_) {
    window_.reset();
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
  }
  if (!renderer_) error_ = SDL_GetError();
}

OffscreenTarget::~OffscreenTarget() {
  // The renderer goes before the window or surface it draws into, and both go before the video
  // subsystem.
  renderer_.reset();
  window_.reset();
  surface_.reset();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace tabuleiro::app::desktop
