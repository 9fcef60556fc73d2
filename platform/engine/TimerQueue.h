#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tabuleiro::engine {

class Component;

// The components' timers (Invoke, InvokeRepeating) on game time. A repeating timer's ticks are at
// first + k x rate, so the number of ticks in a stretch of game time does not depend on how long
// the frames are.
class TimerQueue {
 public:
  // `rate` <= 0: fires once.
  void Add(const Component& owner, std::string name, double firstTime, double rate,
           std::function<void()> action);
  void Cancel(const Component& owner, std::string_view name);
  void CancelAll(const Component& owner);
  bool Has(const Component& owner, std::string_view name) const;
  // Fires every tick due by `now`, earliest first. `mayFire` decides for the owner at fire time;
  // when it says no, the timer ends. Timers added while firing wait for the next call.
  void FireDue(double now, const std::function<bool(const Component&)>& mayFire);

 private:
  struct Timer {
    const Component* owner;
    std::string name;
    double firstTime;
    double rate;
    std::function<void()> action;
    std::uint64_t fired = 0;
    bool cancelled = false;
    bool addedWhileFiring = false;
    double NextTime() const { return firstTime + rate * static_cast<double>(fired); }
  };
  Timer* EarliestDue(double now) const;

  std::vector<std::unique_ptr<Timer>> timers_;
  bool firing_ = false;
};

}  // namespace tabuleiro::engine
