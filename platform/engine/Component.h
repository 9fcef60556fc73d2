#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Routine.h"

namespace tabuleiro::engine {

class Engine;
class SceneObject;

// A piece of behaviour attached to a scene object. The engine calls the lifecycle hooks:
// Awake once when the component comes to life (after its scene is built, or at once when added to
// a live scene); OnEnable/OnDisable when it becomes enabled and active or stops being so; Start
// once before its first Update; Update every frame while enabled and active; OnTap for a completed
// tap on its object; OnApplicationFocus and OnApplicationQuit for application events; OnDestroy
// when its object is destroyed. Routines and timers belong to the component: they stop when it is
// destroyed or its object is hidden, never resume afterwards, and keep running while only the
// component is disabled (so a disabled rules component can still run a routine it was asked to).
class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTap() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  SceneObject& object() const { return *object_; }
  Engine& engine() const { return *engine_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object shown along the whole parent chain.
  bool IsActiveAndEnabled() const;

  // Runs the routine at once up to its first wait; `name` lets StopRoutine find it later.
  RoutineHandle StartRoutine(Routine routine, std::string name = {});
  void StopRoutine(std::string_view name);  // every running routine of this component with that name
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle handle) const;
  bool IsRunning(std::string_view name) const;

  // Timers on game time: once after `delay`, or first after `delay` and then every `rate` seconds
  // (several times in one frame when the frame is longer than the rate).
  void Invoke(std::string name, double delay, std::function<void()> action);
  void InvokeRepeating(std::string name, double delay, double rate, std::function<void()> action);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

 protected:
  Component() = default;

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  Engine* engine_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable delivered and no OnDisable since
};

}  // namespace tabuleiro::engine
