#pragma once

#include <cstdint>

namespace tabuleiro::engine {

// The virtual clocks. Game time advances by the frame time times the time scale, real time by the
// frame time alone; both only move when the engine steps a frame.
struct Time {
  double time = 0;               // game seconds since the engine started
  double realtime = 0;           // real seconds since the engine started
  double deltaTime = 0;          // game seconds of this frame
  double unscaledDeltaTime = 0;  // real seconds of this frame
  double timeScale = 1;
  std::uint64_t frameCount = 0;
};

// Clock values are sums of many frame times; a wait or a timer is due when the clock is within
// this of its time, so 6 frames of 1/60 s finish a 0.1 s wait.
inline constexpr double kWaitTolerance = 1e-7;

}  // namespace tabuleiro::engine
