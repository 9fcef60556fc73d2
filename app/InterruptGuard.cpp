/*
 * Points the three stop signals at one handler and keeps what std::signal returned for each, to
 * put it back later. The flag belongs to the process, so only one guard should live at a time.
 */
#include "app/InterruptGuard.h"

#include <csignal>

namespace tabuleiro::app {

namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can only set a flag of this type.
volatile std::sig_atomic_t interruptSeen = 0;

}  // namespace

InterruptGuard::InterruptGuard() {
  static_assert(kStopSignals.size() == std::tuple_size_v<decltype(previous_)>);
  // Cleared before the handlers go in, since clearing it afterwards could lose a signal.
  interruptSeen = 0;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    previous_[i] = std::signal(kStopSignals[i], [](int) { interruptSeen = 1; });
}

InterruptGuard::~InterruptGuard() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) std::signal(kStopSignals[i], previous_[i]);
}

bool InterruptGuard::interrupted() const {
  return interruptSeen != 0;
}

}  // namespace tabuleiro::app
