/*
 * Runs the game frame by frame and manages what lives between frames. Step moves the clocks and
 * then drives input, timers, physics, routines and updates in a fixed order. Objects hang below
 * two holders, one for the current scene and one for objects kept across loads, and lookups go
 * through them in that order. Requests that could destroy running code, such as a scene load, are
 * stored while the engine is busy and carried out later. Input, too, is only queued here and
 * delivered by the next Step.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/engine/EngineState.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::engine {

namespace {
constexpr double kClockTolerance = 1e-9;  // RunFor/RunUntil: sums of frame times
}

Engine::Engine(Services services, std::uint64_t randomSeed)
    : state_(std::make_unique<State>(*this)),
      services_(services),
      random_(randomSeed),
      scheduler_(std::make_unique<RoutineScheduler>(time_, log_)) {}

Engine::~Engine() {
  // No lifecycle calls here: the application's end is OnApplicationQuit, and test code that owns
  // what the components write to may already be gone. Routines go first, then the objects, while
  // the bookkeeping they report to still exists.
  State& s = *state_;
  // Raised and never lowered, so a Step called during teardown is refused and a LoadScene is
  // merely noted.
  ++s.busy;
  s.ForEachComponentEverywhere([&](Component& c) { s.Silence(c); });
  // Empty holders take over before the objects are freed, so a destructor that searches the engine
  // finds an empty tree and not a half-destroyed one.
  std::unique_ptr<SceneObject> scene = std::exchange(s.sceneRoot, State::NewHolder(*this));
  std::unique_ptr<SceneObject> kept = std::exchange(s.keptRoot, State::NewHolder(*this));
  scene.reset();
  kept.reset();
  s.sceneRoot.reset();
  s.keptRoot.reset();
  // Kept until the objects are gone, since their destructors can still stop routines through it.
  scheduler_.reset();
}

void Engine::Step(double dt) {
  State& s = *state_;
  if (s.busy > 0) {
    log_.Write("Step ignored: a frame is already running");
    return;
  }
  // A bad frame time becomes 0: the frame still runs in full, but the clocks stand still.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  {
    State::BusyScope frame(s);
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    // With dt 0.02, time scale 0.5 and game speed 3, game time gains 0.03 while real time gains
    // 0.02.
    time_.deltaTime = dt * time_.timeScale * gameSpeed_;
    time_.time += time_.deltaTime;
    time_.realtime += dt;

    s.DeliverInput();
    if (s.startPending) s.RunStarts();
    // The test looks at the object and not at the component's enabled flag, so a disabled
    // component keeps its timers.
    s.timers.FireDue(time_.time, [](const Component& owner) {
      return owner.object_ && owner.object_->activeInHierarchy();
    });
    s.RunPhysics(static_cast<float>(time_.deltaTime));
    scheduler_->ResumeDue();
    s.RunUpdates(*s.sceneRoot);
    s.RunUpdates(*s.keptRoot);
    scheduler_->ResumeEndOfFrame();
    s.RemoveDestroyed();
    s.FinishLoads();
  }
  scheduler_->Compact();
}

void Engine::RunFor(double seconds, double dt) {
  if (!(dt > 0)) dt = 1.0 / 60;
  // The last frame is shortened to fit: 0.05 seconds at dt 0.02 runs 0.02, 0.02 and 0.01. The
  // tolerance stops a rounding remainder from causing one more tiny frame.
  const double end = time_.realtime + seconds;
  while (end - time_.realtime > kClockTolerance) Step(std::min(dt, end - time_.realtime));
}

bool Engine::RunUntil(const std::function<bool()>& done, double limitSeconds, double dt) {
  if (!(dt > 0)) dt = 1.0 / 60;
  const double end = time_.realtime + limitSeconds;
  // Frames are never shortened here, so the limit can be overrun by part of one: 0.05 at dt 0.02
  // takes three frames, 0.06 in all. With a limit of 0, `done` is still checked once.
  while (!done()) {
    if (end - time_.realtime <= kClockTolerance) return false;
    Step(dt);
  }
  return true;
}

void Engine::SetTimeScale(double scale) {
  time_.timeScale = std::isfinite(scale) && scale > 0 ? scale : 0;
}

void Engine::SetGameSpeed(double speed) {
  // Unusable speeds fall back to normal speed, whereas SetTimeScale turns them into a pause.
  gameSpeed_ = std::isfinite(speed) && speed > 0 ? speed : 1;
}

preferences::Preferences& Engine::preferences() const {
  if (!services_.preferences) {
    // A component that needs the store was run without one: a wiring mistake, not a run-time state.
    std::fputs("tabuleiro: the engine has no preference store (Services::preferences is null)\n", stderr);
    std::abort();
  }
  return *services_.preferences;
}

void Engine::LoadScene(std::string name) {
  if (!scenes_.Find(name)) {
    log_.Write("Scene '" + name + "' couldn't be loaded: it is not registered");
    return;
  }
  State& s = *state_;
  // The scheduler is asked as well because a routine can run outside a frame. There is one slot,
  // so a later request replaces an earlier one.
  if (s.busy > 0 || scheduler_->executing()) {
    s.loadPending = true;
    s.pendingLoad = std::move(name);
    return;
  }
  s.SwitchScene(name);
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(std::string name) {
  auto load = std::make_shared<SceneLoad>();
  load->sceneName = name;
  if (!scenes_.Find(name)) {
    log_.Write("Scene '" + name + "' couldn't be loaded: it is not registered");
    return load;  // never progresses
  }
  state_->backgroundLoads.push_back({load, 0});
  return load;
}

SceneObject& Engine::CreateObject(std::string name) {
  return state_->sceneRoot->AddChild(std::move(name));
}

SceneObject& Engine::Instantiate(const Template& source, SceneObject* parent) {
  State& s = *state_;
  SceneObject& holder = parent ? *parent : *s.sceneRoot;
  SceneObject& copy = holder.AddChild(source.name + "(Clone)");
  if (source.build) {
    // The copy wakes as a whole once it is complete, like a scene.
    struct HoldWake {
      explicit HoldWake(int& c) : count(c) { ++count; }
      ~HoldWake() { --count; }
      int& count;
    } hold(s.wakeHeld);
    source.build(copy);
  }
  // The hold has ended by now, so an outermost call sees 0 and wakes the whole copy. An
  // Instantiate made inside another template's build still sees 1 and leaves the waking to the
  // outer call.
  if (s.wakeHeld == 0 && s.IsLive(copy)) s.Wake(copy);
  return copy;
}

void Engine::KeepAcrossLoads(SceneObject& object) {
  if (!object.parent_) {
    log_.Write("KeepAcrossLoads: '" + object.name() + "' is not in the scene");
    return;
  }
  object.Reparent(*state_->keptRoot, true);
}

SceneObject* Engine::Find(std::string_view name) const {
  // A scene object hides a kept object of the same name.
  if (SceneObject* found = state_->sceneRoot->FindDescendant(name)) return found;
  return state_->keptRoot->FindDescendant(name);
}

void Engine::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
  struct Walk {
    const std::function<void(SceneObject&)>& visit;
    void operator()(SceneObject& object) const {
      // Going by index and rereading the count lets a visit add children; those are then visited
      // too.
      for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject& child = *object.children()[i];
        visit(child);
        (*this)(child);
      }
    }
  };
  Walk walk{visit};
  walk(*state_->sceneRoot);
  walk(*state_->keptRoot);
}

std::vector<SceneObject*> Engine::RootObjects() const {
  std::vector<SceneObject*> roots;
  for (const auto& holder : {state_->sceneRoot.get(), state_->keptRoot.get()})
    for (const auto& child : holder->children()) roots.push_back(child.get());
  return roots;
}

void Engine::QueueTap(SceneObject& object) {
  state_->input.push_back({State::InputEvent::Kind::Tap, &object});
}

void Engine::QueueClick(Button& button) {
  state_->input.push_back({State::InputEvent::Kind::Click, nullptr, &button});
}

void Engine::QueueFocus(bool focused) {
  state_->input.push_back({State::InputEvent::Kind::Focus, nullptr, nullptr, focused});
}

void Engine::QueueQuit() {
  state_->input.push_back({State::InputEvent::Kind::Quit});
}

// Quitting from inside the game goes the same way as the platform's quit, so OnApplicationQuit runs.
void Engine::RequestQuit() {
  QueueQuit();
}

void Engine::Post(std::function<void()> task) {
  // Other threads may enter here, hence the lock. The Queue functions above take none and belong
  // on the main thread.
  std::lock_guard lock(state_->postedMutex);
  state_->posted.push_back(std::move(task));
}

}  // namespace tabuleiro::engine
