#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/TimerQueue.h"

namespace tabuleiro::engine {

class RigidBody;

// The engine's inner bookkeeping and the component lifecycle rules, kept out of the public header.
struct Engine::State {
  explicit State(Engine& owner);
  static std::unique_ptr<SceneObject> NewHolder(Engine& engine);

  Engine& engine;
  std::unique_ptr<SceneObject> sceneRoot;  // holder of the current scene's top-level objects
  std::unique_ptr<SceneObject> keptRoot;   // holder of the objects kept across loads
  bool sceneLive = false;                  // false while a builder fills a new scene
  int busy = 0;  // > 0 inside Step, a scene switch or lifecycle calls: scene loads wait for the frame end
  bool startPending = false;  // some component may be waiting for its Start
  int wakeHeld = 0;           // > 0 while a template copy is being filled

  std::vector<SceneObject*> pendingDestroy;
  bool loadPending = false;
  std::string pendingLoad;
  struct BackgroundLoad {
    std::shared_ptr<SceneLoad> load;
    int frames = 0;  // frames since it began
  };
  std::vector<BackgroundLoad> backgroundLoads;

  struct InputEvent {
    enum class Kind { Tap, Click, Focus, Quit } kind;
    SceneObject* object = nullptr;  // Tap; cleared when the object goes away
    Button* button = nullptr;       // Click; cleared when the button goes away
    bool focused = false;
  };
  std::vector<InputEvent> input;
  std::mutex postedMutex;
  std::vector<std::function<void()>> posted;

  TimerQueue timers;
  std::vector<RigidBody*> bodies;

  struct BusyScope {
    explicit BusyScope(State& s) : state(s) { ++state.busy; }
    ~BusyScope() { --state.busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    State& state;
  };

  // Lifecycle.
  bool IsLive(const SceneObject& object) const;
  // Awake on every sleeping component of the subtree, then OnEnable where enabled and shown.
  void Wake(SceneObject& subtree);
  void AwakePass(SceneObject& subtree);
  void EnablePass(SceneObject& subtree);
  void WakeComponent(Component& component);
  // Awake when still asleep, then OnEnable when enabled and shown.
  void WakeOne(Component& component);
  // OnEnable or OnDisable when `wanted` differs from what the component was last told.
  void DeliverEnabled(Component& component, bool wanted);
  // Delivers OnEnable/OnDisable after the subtree's shown state may have changed; hidden
  // components lose their routines and timers.
  void RefreshActivation(SceneObject& subtree, bool parentShown);
  // OnDisable and OnDestroy on the subtree, and the end of its routines and timers.
  void TearDown(SceneObject& subtree);
  void Silence(Component& component);
  void Forget(SceneObject& object);
  void Forget(Component& component);

  // Frame phases.
  void DeliverInput();
  void RunStarts();
  void RunPhysics(float dt);
  void RunUpdates(SceneObject& subtree);
  void RemoveDestroyed();
  void FinishLoads();
  void SwitchScene(const std::string& name);

  template <typename Visit>
  static void ForEachComponent(SceneObject& subtree, const Visit& visit);
  template <typename Visit>
  void ForEachComponentEverywhere(const Visit& visit) {
    ForEachComponent(*sceneRoot, visit);
    ForEachComponent(*keptRoot, visit);
  }
};

// Index-based so that components and objects added by the visited code are visited too.
template <typename Visit>
void Engine::State::ForEachComponent(SceneObject& subtree, const Visit& visit) {
  for (std::size_t i = 0; i < subtree.components_.size(); ++i) visit(*subtree.components_[i]);
  for (std::size_t i = 0; i < subtree.children_.size(); ++i) ForEachComponent(*subtree.children_[i], visit);
}

}  // namespace tabuleiro::engine
