#pragma once

#include <array>

namespace tabuleiro::app {

// While it lives, Ctrl-C (SIGINT), SIGTERM and SIGHUP no longer end the process but only raise a
// flag, so that a long run can stop at its next step and still finish cleanly (save what it has):
// a closed terminal or a system shutting down is treated as the user stopping the run. The previous
// handlers come back when the guard goes.
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // True once one of those signals arrived while this guard lived.
  bool interrupted() const;

 private:
  std::array<void (*)(int), 3> previous_;
};

}  // namespace tabuleiro::app
