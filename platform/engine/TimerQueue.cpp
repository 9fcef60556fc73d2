/*
 * Holds timers in a flat list and fires the due ones in time order. FireDue searches the list
 * afresh after every action, so cancellations made by an action take effect at once. Cancelling
 * sets a flag, and FireDue erases flagged timers at its end.
 */
#include "platform/engine/TimerQueue.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace tabuleiro::engine {

void TimerQueue::Add(const Component& owner, std::string name, double firstTime, double rate,
                     std::function<void()> action) {
  auto timer = std::make_unique<Timer>(Timer{&owner, std::move(name), firstTime, rate, std::move(action)});
  timer->addedWhileFiring = firing_;
  timers_.push_back(std::move(timer));
}

void TimerQueue::Cancel(const Component& owner, std::string_view name) {
  for (auto& t : timers_)
    if (t->owner == &owner && t->name == name) t->cancelled = true;
}

void TimerQueue::CancelAll(const Component& owner) {
  for (auto& t : timers_)
    if (t->owner == &owner) t->cancelled = true;
}

bool TimerQueue::Has(const Component& owner, std::string_view name) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const auto& t) { return !t->cancelled && t->owner == &owner && t->name == name; });
}

void TimerQueue::FireDue(double now, const std::function<bool(const Component&)>& mayFire) {
  if (timers_.empty()) return;
  firing_ = true;
  // Timers added during the previous call become eligible now.
  for (auto& t : timers_) t->addedWhileFiring = false;
  while (Timer* timer = EarliestDue(now)) {
    if (!mayFire(*timer->owner)) {
      timer->cancelled = true;
      continue;
    }
    // Counted before the action runs, which moves NextTime on. With first 2 and rate 0.5, a call
    // at 3 fires for 2, 2.5 and 3. A one-shot timer is flagged beforehand too, so Has no longer
    // reports it inside its own action.
    ++timer->fired;
    if (timer->rate <= 0) timer->cancelled = true;
    // Timers are only flagged while firing, never freed, so the action stays valid while it runs.
    timer->action();
  }
  firing_ = false;
  std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
}

TimerQueue::Timer* TimerQueue::EarliestDue(double now) const {
  Timer* earliest = nullptr;
  for (const auto& t : timers_) {
    if (t->cancelled || t->addedWhileFiring || t->NextTime() > now + kWaitTolerance) continue;
    // The strict comparison lets the timer added first win a tie.
    if (!earliest || t->NextTime() < earliest->NextTime()) earliest = t.get();
  }
  return earliest;
}

}  // namespace tabuleiro::engine
