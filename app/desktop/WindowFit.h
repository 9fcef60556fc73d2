#pragma once

namespace tabuleiro::app::desktop {

struct WindowSize {
  int width = 0, height = 0;
};

// The size a window opens at on a screen whose usable area is `usable`: `wanted`, turned to
// portrait on a portrait screen, and made smaller (keeping its shape) until it fits with a margin
// for the window's frame. Never larger than the usable area.
WindowSize FitWindow(WindowSize wanted, WindowSize usable);

}  // namespace tabuleiro::app::desktop
