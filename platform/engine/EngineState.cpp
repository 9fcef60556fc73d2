/*
 * Runs the component lifecycle, queued input, physics, updates, destruction and scene switches.
 * Flags on each component (awoken_, enableNotified_, started_) record which callbacks it has had
 * and are set before the call, so re-entrant passes don't repeat it. The tree walks start at two
 * holders, one for the current scene and one for kept objects. Callbacks may add or remove things
 * at any point, so loops go by index, while removals and scene loads sit in queues until
 * RemoveDestroyed and FinishLoads work them off.
 */
#include "platform/engine/EngineState.h"

#include <algorithm>
#include <utility>

#include "platform/ads/Ads.h"
#include "platform/cloud/Cloud.h"
#include "platform/engine/RigidBody.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Widgets.h"
#include "platform/http/Http.h"
#include "platform/social/SocialNetwork.h"

namespace tabuleiro::engine {

namespace {

// A background load reaches 0.9 in this many frames and then switches in the next one.
constexpr int kLoadFrames = 3;

}  // namespace

std::unique_ptr<SceneObject> Engine::State::NewHolder(Engine& engine) {
  auto holder = std::make_unique<SceneObject>(engine, std::string{});
  holder->sceneRoot_ = true;
  return holder;
}

Engine::State::State(Engine& owner) : engine(owner), sceneRoot(NewHolder(owner)), keptRoot(NewHolder(owner)) {
  sceneLive = true;  // the empty scene a new engine starts with is live: tests build into it directly
}

// Climbs to the topmost ancestor and compares it with the two holders. A free-standing tree ends
// at neither, so it is not live, and nor is a scene still being built.
bool Engine::State::IsLive(const SceneObject& object) const {
  const SceneObject* top = &object;
  while (top->parent_) top = top->parent_;
  return top == keptRoot.get() || (top == sceneRoot.get() && sceneLive);
}

// Two passes, so that an OnEnable can rely on the Awake of its neighbours having run already.
void Engine::State::Wake(SceneObject& subtree) {
  AwakePass(subtree);
  EnablePass(subtree);
}

void Engine::State::AwakePass(SceneObject& subtree) {
  BusyScope busyScope(*this);
  ForEachComponent(subtree, [](Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    c.Awake();
  });
}

void Engine::State::EnablePass(SceneObject& subtree) {
  BusyScope busyScope(*this);
  // A component still asleep here was added during the Awake pass to an object already passed.
  ForEachComponent(subtree, [this](Component& c) { WakeOne(c); });
}

void Engine::State::WakeComponent(Component& component) {
  BusyScope busyScope(*this);
  WakeOne(component);
}

void Engine::State::WakeOne(Component& component) {
  if (!component.awoken_) {
    component.awoken_ = true;
    component.Awake();
  }
  // Checked after Awake, which may itself have disabled the component or hidden its object.
  if (component.enabled_ && component.object_->activeInHierarchy()) DeliverEnabled(component, true);
}

void Engine::State::DeliverEnabled(Component& component, bool wanted) {
  if (wanted && !component.enableNotified_) {
    component.enableNotified_ = true;
    // Start is not called here: the flag records that RunStarts may have work to do.
    startPending = true;
    component.OnEnable();
  } else if (!wanted && component.enableNotified_) {
    component.enableNotified_ = false;
    component.OnDisable();
  }
}

void Engine::State::RefreshActivation(SceneObject& subtree, bool parentShown) {
  BusyScope busyScope(*this);
  const bool shown = parentShown && subtree.active_;
  for (std::size_t i = 0; i < subtree.components_.size(); ++i) {
    Component& c = *subtree.components_[i];
    // A component still asleep is told nothing; its first OnEnable comes through WakeOne. Under a
    // hidden parent `shown` is false even when the object's own active_ is true, so its components
    // get OnDisable.
    if (c.awoken_) DeliverEnabled(c, shown && c.enabled_);
    // Only hiding ends routines and timers here. A component that is merely disabled on a shown
    // object keeps them.
    if (!shown) Silence(c);
  }
  for (std::size_t i = 0; i < subtree.children_.size(); ++i) RefreshActivation(*subtree.children_[i], shown);
}

// Each pass covers the whole subtree before the next begins, so no OnDestroy runs ahead of a
// neighbour's OnDisable. Silencing comes last to catch routines and timers started by those
// callbacks.
void Engine::State::TearDown(SceneObject& subtree) {
  BusyScope busyScope(*this);
  ForEachComponent(subtree, [](Component& c) {
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    c.OnDisable();
  });
  ForEachComponent(subtree, [](Component& c) {
    if (c.awoken_) c.OnDestroy();
  });
  ForEachComponent(subtree, [this](Component& c) { Silence(c); });
}

void Engine::State::Silence(Component& component) {
  engine.scheduler_->StopAll(component);
  timers.CancelAll(component);
}

void Engine::State::Forget(SceneObject& object) {
  if (object.destroyPending_) std::erase(pendingDestroy, &object);
  for (InputEvent& event : input)
    if (event.object == &object) event.object = nullptr;
}

void Engine::State::Forget(Component& component) {
  Silence(component);
  // The list holds raw pointers, so a body that goes away must leave it before RunPhysics walks it
  // again.
  std::erase_if(bodies, [&](RigidBody* body) { return static_cast<Component*>(body) == &component; });
  for (InputEvent& event : input)
    if (static_cast<Component*>(event.button) == &component) event.button = nullptr;
}

void Engine::State::DeliverInput() {
  std::vector<std::function<void()>> tasks;
  {
    // The lock covers only the swap. A task can therefore post another one without deadlocking,
    // and that one runs at the next delivery.
    std::lock_guard lock(postedMutex);
    tasks.swap(posted);
  }
  for (auto& task : tasks) task();
  if (engine.services_.http) engine.services_.http->Poll();
  if (engine.services_.social) engine.services_.social->Poll();
  if (engine.services_.ads) engine.services_.ads->Poll();
  if (engine.services_.cloud) engine.services_.cloud->Poll();

  // Events queued while these are delivered wait for the next frame. Entries are cleared, not
  // erased, when their object goes away, so indices stay valid.
  const std::size_t count = input.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, because a handler may queue more events and make the vector reallocate.
    const InputEvent event = input[i];
    switch (event.kind) {
      case InputEvent::Kind::Tap:
        if (!event.object || !event.object->activeInHierarchy()) break;
        for (std::size_t k = 0; k < event.object->components_.size(); ++k) {
          Component& c = *event.object->components_[k];
          if (c.enableNotified_) c.OnTap();
        }
        break;
      case InputEvent::Kind::Click:
        if (event.button) event.button->Click();
        break;
      case InputEvent::Kind::Focus:
        ForEachComponentEverywhere([&](Component& c) {
          if (c.enableNotified_) c.OnApplicationFocus(event.focused);
        });
        break;
      case InputEvent::Kind::Quit:
        // Once a quit has gone through, further Quit events are dropped, so components don't hear
        // OnApplicationQuit again.
        if (engine.quitRequested_) break;
        ForEachComponentEverywhere([](Component& c) {
          if (c.awoken_) c.OnApplicationQuit();
        });
        engine.quitRequested_ = true;
        break;
    }
  }
  // With 3 events at the start and 1 more queued by their handlers, the first 3 go and the fourth
  // stays for the next frame.
  input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(count));
}

void Engine::State::RunStarts() {
  // Cleared before the walk: a component enabled by some Start raises it again, which matters if
  // the walk has already passed that component.
  startPending = false;
  ForEachComponentEverywhere([](Component& c) {
    if (!c.enableNotified_ || c.started_) return;
    c.started_ = true;
    c.Start();
  });
}

void Engine::State::RunPhysics(float dt) {
  // Simulate itself leaves kinematic and sleeping bodies, and empty steps, alone.
  for (std::size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i]->enableNotified_) bodies[i]->Simulate(dt);
}

void Engine::State::RunUpdates(SceneObject& subtree) {
  if (!subtree.active_) return;
  for (std::size_t i = 0; i < subtree.components_.size(); ++i) {
    Component& c = *subtree.components_[i];
    // A component enabled during this pass has no started_ yet, so its first Update comes after
    // its Start.
    if (c.enableNotified_ && c.started_) c.Update();
  }
  for (std::size_t i = 0; i < subtree.children_.size(); ++i) RunUpdates(*subtree.children_[i]);
}

void Engine::State::RemoveDestroyed() {
  // The front is fetched anew each round because teardown and destructors change the list. Objects
  // queued by those callbacks are removed in this same call.
  while (!pendingDestroy.empty()) {
    SceneObject* object = pendingDestroy.front();
    TearDown(*object);
    SceneObject* holder = object->parent_;
    if (holder) {
      auto& siblings = holder->children_;
      auto it =
          std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == object; });
      if (it != siblings.end()) {
        // Taken out of the sibling list before it is destroyed, so code run by its destructor
        // finds the list already in order.
        std::unique_ptr<SceneObject> doomed = std::move(*it);
        siblings.erase(it);
        doomed.reset();  // its destructor takes it (and its subtree) off the pending list
        continue;
      }
    }
    std::erase(pendingDestroy, object);  // a free-standing object: nothing owns it here
  }
}

void Engine::State::FinishLoads() {
  if (loadPending) {
    // Flag and name are reset before the switch, so a load requested by the new scene's code is
    // kept for the next call.
    loadPending = false;
    SwitchScene(std::exchange(pendingLoad, {}));
  }
  // Loads begun while switching wait for the next frame.
  std::vector<BackgroundLoad> loads = std::exchange(backgroundLoads, {});
  for (BackgroundLoad& entry : loads) {
    SceneLoad& load = *entry.load;
    if (entry.frames < kLoadFrames) {
      ++entry.frames;
      // Successive calls give 0.3, 0.6 and 0.9; the fourth call may switch.
      load.progress = 0.9f * static_cast<float>(entry.frames) / kLoadFrames;
      backgroundLoads.push_back(std::move(entry));
    } else if (load.allowSceneActivation) {
      SwitchScene(load.sceneName);
      load.progress = 1;
      load.isDone = true;
    } else {
      // Stays at 0.9 and is looked at again next frame until activation is allowed.
      backgroundLoads.push_back(std::move(entry));
    }
  }
}

void Engine::State::SwitchScene(const std::string& name) {
  const SceneBuilder* registered = engine.scenes_.Find(name);
  if (!registered) {
    engine.log_.Write("Scene '" + name + "' couldn't be loaded: it is not registered");
    return;
  }
  SceneBuilder build = *registered;  // the builder may register scenes itself
  BusyScope busyScope(*this);
  TearDown(*sceneRoot);
  // The new, empty holder goes in first, so code running in destructors sees no dead objects.
  std::unique_ptr<SceneObject> old = std::exchange(sceneRoot, NewHolder(engine));
  old.reset();
  // IsLive denies the new scene until every Awake has run. It turns true before EnablePass, so
  // objects added from an OnEnable already count as live.
  sceneLive = false;
  engine.sceneName_ = name;
  build(engine, *sceneRoot);
  AwakePass(*sceneRoot);
  sceneLive = true;
  EnablePass(*sceneRoot);
  startPending = true;
}

}  // namespace tabuleiro::engine
