#include "app/InterruptGuard.h"

#include <csignal>

namespace tabuleiro::app {

namespace {

// A signal handler can only set a flag of this type.
volatile std::sig_atomic_t interruptSeen = 0;

}  // namespace

InterruptGuard::InterruptGuard() : previous_(std::signal(SIGINT, [](int) { interruptSeen = 1; })) {
  interruptSeen = 0;
}

InterruptGuard::~InterruptGuard() {
  std::signal(SIGINT, previous_);
}

bool InterruptGuard::interrupted() const {
  return interruptSeen != 0;
}

}  // namespace tabuleiro::app
