/*
 * Runs the game in a window until the player, the engine or a time limit ends it. RunDesktop
 * starts the video, opens a window fitted to the screen and a renderer, then repeats one loop:
 * pass on the events, advance the front end by the measured time, render, present and, if needed,
 * wait. It returns 0 after a normal run and 1 when the video, window or renderer cannot be had.
 * Frame timings are gathered on the way and written out at the end if a path is given.
 */
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

#include "app/FrontEnd.h"
#include "app/desktop/DesktopFrontEnd.h"
#include "app/desktop/FrameStats.h"
#include "app/desktop/SdlPointers.h"
#include "app/desktop/WindowFit.h"
#include "platform/engine/Engine.h"

namespace tabuleiro::app {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Falls back to the software renderer when no accelerated one can be made; the result is null only
// if both fail.
desktop::RendererPtr CreateRenderer(SDL_Window* window, bool vsync) {
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return desktop::RendererPtr(renderer);
  return desktop::RendererPtr(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
}

// The smallest window, landscape or portrait.
constexpr desktop::WindowSize kLeast{360, 270};

// Opens the window at a size that fits the screen it is on, in the screen's own orientation.
void FitToScreen(SDL_Window* window, desktop::WindowSize wanted) {
  SDL_Rect usable{};
  const int display = SDL_GetWindowDisplayIndex(window);
  // Without a known display the window keeps the size and place it was created with.
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  desktop::WindowSize size = desktop::FitWindow(wanted, {usable.w, usable.h});
  // The least size wins over the fit: a fitted 300 by 500 becomes 360 by 500.
  size = {std::max(size.width, kLeast.width), std::max(size.height, kLeast.height)};
  SDL_SetWindowSize(window, size.width, size.height);
  // Comes after the resize, because centring uses the window's current size.
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

}  // namespace

int RunDesktop(engine::Engine& engine, const DesktopOptions& options) {
  // Set before the video starts, which is when SDL reads it.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine.log().Write(std::string("Cannot start the video: ") + SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    // This block ends the front end, the renderer and the window, in that order, before the video
    // subsystem is shut down below.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    desktop::WindowPtr window(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                               SDL_WINDOWPOS_CENTERED, std::max(options.width, kLeast.width),
                                               std::max(options.height, kLeast.height), flags));
    if (window && !options.fullscreen) FitToScreen(window.get(), {options.width, options.height});
    desktop::RendererPtr renderer = window ? CreateRenderer(window.get(), options.vsync) : nullptr;
    if (!renderer) {
      engine.log().Write(std::string("Cannot open the window: ") + SDL_GetError());
      status = 1;
    } else {
      SDL_SetWindowMinimumSize(window.get(), kLeast.width, kLeast.height);
      SDL_RendererInfo info{};
      // Asks the renderer what it really does, since vsync may have been refused or the fallback
      // taken.
      SDL_GetRendererInfo(renderer.get(), &info);
      // Without a synchronised present the loop paces itself to 60 frames a second.
      bool paced = (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0;
      desktop::DesktopFrontEnd frontEnd(engine, renderer.get(), window.get(), {});
      desktop::FrameStats stats;
      Clock::time_point start = Clock::now(), last = start;
      bool running = true;
      while (running) {
        Clock::time_point frameStart = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
          // The quit event still reaches the front end, and the frame under way is finished before
          // the loop ends.
          if (event.type == SDL_QUIT) {
            engine.QueueQuit();
            running = false;
          }
          frontEnd.HandleEvent(event);
        }
        // Time from the start of the previous frame to the start of this one, so waiting and
        // presenting are included; the first frame gets almost 0.
        double dt = Seconds(frameStart - last);
        last = frameStart;
        frontEnd.Frame(dt);
        frontEnd.Render();
        // Measured before the present, so that waiting for the screen does not count as work.
        stats.AddWork(Seconds(Clock::now() - frameStart));
        SDL_RenderPresent(renderer.get());
        if (paced) {
          double spent = Seconds(Clock::now() - frameStart);
          // A frame that took 5 ms leaves 11.67 ms, cut to a delay of 11; a frame over 1/60 s does
          // not wait.
          if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
        }
        stats.AddInterval(dt);
        if (engine.quitRequested()) running = false;
        // A limit of 0 or less means no limit.
        if (options.quitAfterSeconds > 0 && Seconds(Clock::now() - start) >= options.quitAfterSeconds)
          running = false;
      }
      if (!options.frameStatsPath.empty()) {
        std::ofstream out(options.frameStatsPath);
        out << stats.Summary() << "\n";
      }
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return status;
}

}  // namespace tabuleiro::app
