#pragma once

#include <SDL.h>

#include <string>

#include "app/desktop/SdlPointers.h"

namespace tabuleiro::app::desktop {

// A hidden window of SDL's offscreen video driver with the software renderer: the same pixels
// every time and no display needed. Falls back to a software renderer on a plain surface when the
// offscreen driver is missing.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  SDL_Renderer* renderer() const { return renderer_.get(); }
  SDL_Window* window() const { return window_.get(); }

 private:
  bool videoStarted_ = false;
  WindowPtr window_;
  SurfacePtr surface_;
  RendererPtr renderer_;
  std::string error_;
};

}  // namespace tabuleiro::app::desktop
