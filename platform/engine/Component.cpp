/*
 * Links a component to the engine's shared machinery: enabling goes through the engine's state,
 * routines through the scheduler and named timers through the timer list, with the component
 * passed along as owner. While it is not attached, these calls start nothing and answer false or
 * an empty handle, though SetEnabled still records the flag.
 */
#include "platform/engine/Component.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/RoutineScheduler.h"

namespace tabuleiro::engine {

Component::~Component() {
  if (engine_ && engine_->state_) engine_->state_->Forget(*this);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake only the flag changes; no hook is delivered from here.
  if (!awoken_ || !object_) return;
  // Enabling a component under a hidden object still gives false, as it is not active yet.
  const bool wanted = enabled && object_->activeInHierarchy();
  Engine::State& state = *engine_->state_;
  // Marks the engine busy while hooks run, so a LoadScene made from one is put off and cannot
  // destroy this component during the call.
  Engine::State::BusyScope busyScope(state);
  state.DeliverEnabled(*this, wanted);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
  if (!object_) return {};
  if (!object_->activeInHierarchy()) {
    engine_->log().Write("Routine '" + name + "' not started: object '" + object_->name() + "' is hidden");
    return {};
  }
  return engine_->scheduler().Start(*this, std::move(routine), std::move(name));
}

void Component::StopRoutine(std::string_view name) {
  if (engine_) engine_->scheduler().Stop(*this, name);
}

void Component::StopRoutine(RoutineHandle handle) {
  if (engine_) engine_->scheduler().Stop(handle, *this);
}

void Component::StopAllRoutines() {
  if (engine_) engine_->scheduler().StopAll(*this);
}

bool Component::IsRunning(RoutineHandle handle) const {
  return engine_ && engine_->scheduler().IsRunning(handle);
}

bool Component::IsRunning(std::string_view name) const {
  return engine_ && engine_->scheduler().IsRunning(*this, name);
}

void Component::Invoke(std::string name, double delay, std::function<void()> action) {
  if (!engine_) return;
  // The 0 is the repeat interval, meaning once. At game time 10 a delay of 2 is due at 12, and a
  // delay of -1 at 10.
  engine_->state_->timers.Add(*this, std::move(name), engine_->time().time + std::max(0.0, delay), 0,
                              std::move(action));
}

void Component::InvokeRepeating(std::string name, double delay, double rate, std::function<void()> action) {
  if (!engine_) return;
  // Written as a negation so that NaN is refused as well, which `rate <= 0` would let through.
  if (!(rate > 0)) {
    engine_->log().Write("InvokeRepeating '" + name + "' ignored: the rate must be above 0");
    return;
  }
  engine_->state_->timers.Add(*this, std::move(name), engine_->time().time + std::max(0.0, delay), rate,
                              std::move(action));
}

void Component::CancelInvoke(std::string_view name) {
  if (engine_) engine_->state_->timers.Cancel(*this, name);
}

void Component::CancelInvoke() {
  if (engine_) engine_->state_->timers.CancelAll(*this);
}

bool Component::IsInvoking(std::string_view name) const {
  return engine_ && engine_->state_->timers.Has(*this, name);
}

}  // namespace tabuleiro::engine
