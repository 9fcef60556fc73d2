/*
 * Ties coroutines to the scheduler: each co_await records in the promise's `wait` what must happen
 * before the routine goes on. Awaiting a nested routine links the two promises and jumps into the
 * inner one, and FinalAwaiter unlinks them and jumps back. Time and frame waits read the
 * scheduler's clock, so the scheduler must be set first.
 */
#include "platform/engine/Routine.h"

#include <cassert>
#include <exception>
#include <utility>

#include "platform/engine/RoutineScheduler.h"

namespace tabuleiro::engine {

namespace {
const Time& ClockOf(const RoutineScheduler* scheduler) {
  assert(scheduler && "a routine must be started with StartRoutine before it waits");
  return scheduler->time();
}
}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> self) noexcept {
  promise_type& promise = self.promise();
  // A nested routine that stopped its own entry must not resume its parent; the no-op handle
  // returns control to whoever resumed it.
  bool stopped = promise.entry && promise.entry->stopped;
  if (!promise.parent || stopped) return std::noop_coroutine();
  std::coroutine_handle<promise_type> parent = promise.parent;
  // Unlinked before the parent runs on, as the parent may then destroy the finished inner frame.
  parent.promise().child = {};
  parent.promise().wait = std::monostate{};
  return parent;
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& error) {
    what = error.what();
  } catch (...) {
  }
  // The exception is not rethrown into the awaiting routine; the scheduler gets the shared entry
  // instead.
  if (scheduler && entry) scheduler->EndByException(*entry, what);
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = detail::FrameWait{ClockOf(scheduler).frameCount};
  return {};
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
  wait = detail::EndOfFrameWait{ClockOf(scheduler).frameCount};
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  // Stored as a deadline: 0.5 seconds asked for at time 10 waits until 10.5.
  wait = detail::GameTimeWait{ClockOf(scheduler).time + w.seconds};
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = detail::RealTimeWait{ClockOf(scheduler).realtime + w.seconds};
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  // Calling an empty std::function throws, so a missing condition counts as met.
  if (!w.condition) w.condition = [] { return true; };
  wait = detail::PredicateWait{std::move(w.condition)};
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
  if (!w.condition) {
    wait = detail::PredicateWait{[] { return true; }};
  } else {
    wait = detail::PredicateWait{[condition = std::move(w.condition)] { return !condition(); }};
  }
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForRoutine w) {
  wait = detail::RoutineWait{w.routineId};
  return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& outer = parent.promise();
  // A routine stopped from inside itself starts nothing more.
  if (outer.entry && outer.entry->stopped) return std::noop_coroutine();
  promise_type& inner = handle_.promise();
  inner.scheduler = outer.scheduler;
  // Sharing the entry makes a stop reach nested routines too.
  inner.entry = outer.entry;
  inner.parent = parent;
  outer.child = handle_;
  outer.wait = detail::ChildWait{};
  return handle_;
}

}  // namespace tabuleiro::engine
