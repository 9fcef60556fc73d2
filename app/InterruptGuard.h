#pragma once

namespace tabuleiro::app {

// While it lives, Ctrl-C no longer ends the process but only raises a flag, so that a long run can
// stop at its next step and still finish cleanly (save what it has). The previous handler comes back
// when the guard goes.
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // True once Ctrl-C was pressed while this guard lived.
  bool interrupted() const;

 private:
  void (*previous_)(int);
};

}  // namespace tabuleiro::app
