#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace tabuleiro::preferences {
class Preferences;
}
namespace tabuleiro::files {
class DataFolder;
}
namespace tabuleiro::http {
class Http;
}
namespace tabuleiro::social {
class SocialNetwork;
}
namespace tabuleiro::ads {
class Ads;
}
namespace tabuleiro::cloud {
class Cloud;
}
namespace tabuleiro::multiplayer {
class MultiplayerFactory;
}

namespace tabuleiro::engine {

class Button;
class RoutineScheduler;

// The outside services the components reach through the engine. Any may be missing (nullptr) in a
// test that does not need it.
struct Services {
  preferences::Preferences* preferences = nullptr;
  files::DataFolder* dataFolder = nullptr;
  http::Http* http = nullptr;
  // Makes the multiplayer relay's client when a component connects.
  multiplayer::MultiplayerFactory* multiplayer = nullptr;
  social::SocialNetwork* social = nullptr;  // the social network
  ads::Ads* ads = nullptr;                  // the advertising service
  cloud::Cloud* cloud = nullptr;            // sign-in, realtime database and push
};

// Owns the current scene, the objects kept across loads, the clocks, the random generator, the
// routines, the scene registry and the queues of input and outside events. One frame is one
// call of Step(dt):
//   1. game time advances by dt x time scale, real time by dt;
//   2. queued work is delivered in order: posted tasks (network completions), the HTTP client's
//      poll, taps, clicks, focus and quit;
//   3. Start runs on components that have not started;
//   4. due timers fire; rigid bodies take their physics step;
//   5. routines whose waits are over resume, in the order they were started;
//   6. Update runs on enabled components of shown objects, in scene order;
//   7. end-of-frame waits resume;
//   8. destroyed objects are removed, and a pending scene load happens.
class Engine {
 public:
  explicit Engine(Services services = {}, std::uint64_t randomSeed = 1);
  // Frees every object without OnDisable/OnDestroy (the application's end is OnApplicationQuit).
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Frames.
  void Step(double dt);
  // Steps frames of `dt` until `seconds` of real time have passed.
  void RunFor(double seconds, double dt = 1.0 / 60);
  // Steps frames of `dt` until `done` holds (checked before each frame) or `limitSeconds` of real
  // time have passed; true when `done` held.
  bool RunUntil(const std::function<bool()>& done, double limitSeconds, double dt = 1.0 / 60);

  const Time& time() const { return time_; }
  void SetTimeScale(double scale);
  double timeScale() const { return time_.timeScale; }
  // How fast game time runs besides the time scale (the player's animation speed): game time
  // advances by dt x time scale x game speed. Pausing (time scale 0) stops it whatever the speed.
  void SetGameSpeed(double speed);
  double gameSpeed() const { return gameSpeed_; }

  // Services and shared facilities.
  const Services& services() const { return services_; }
  preferences::Preferences& preferences() const;  // asserts the service is there
  Log& log() { return log_; }
  Random& random() { return random_; }
  Screen& screen() { return screen_; }
  Audio& audio() { return audio_; }
  SceneRegistry& scenes() { return scenes_; }

  // Scenes.
  // Replaces the current scene with `name` at the end of this frame (at once when no frame is
  // running and no component code is on the stack: a routine or a lifecycle call defers it to the
  // end of the next frame, so the caller is never destroyed under itself). Objects marked with
  // KeepAcrossLoads stay, with their routines. Unknown names are logged and ignored.
  void LoadScene(std::string name);
  // Loads in the background over the next frames (progress 0, 0.3, 0.6, 0.9); the scene switches,
  // progress becomes 1 and isDone true in the first frame after that with allowSceneActivation.
  // An unknown name is logged and its load never progresses.
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string name);
  const std::string& sceneName() const { return sceneName_; }
  // Creates an object at the root of the current scene.
  SceneObject& CreateObject(std::string name);
  // Copy of a template under `parent` (the scene root when nullptr), named template name + "(Clone)".
  SceneObject& Instantiate(const Template& source, SceneObject* parent = nullptr);
  void KeepAcrossLoads(SceneObject& object);
  // Depth-first over the current scene and then the kept objects, hidden objects included.
  SceneObject* Find(std::string_view name) const;
  template <typename T>
  T* FindComponent() const {
    T* found = nullptr;
    ForEachObject([&](SceneObject& o) {
      if (!found) found = o.GetComponent<T>();
    });
    return found;
  }
  void ForEachObject(const std::function<void(SceneObject&)>& visit) const;
  // The top-level objects of the current scene and of the kept objects.
  std::vector<SceneObject*> RootObjects() const;

  // Input and outside events, delivered at the start of the next frame.
  void QueueTap(SceneObject& object);  // OnTap on the object's enabled components
  void QueueClick(Button& button);     // the button's handlers, when it is clickable and shown
  void QueueFocus(bool focused);
  void QueueQuit();    // OnApplicationQuit everywhere, then quitRequested()
  void RequestQuit();  // the game asks to close (a quit button); the front end exits
  bool quitRequested() const { return quitRequested_; }
  // Thread-safe: runs `task` on the main thread at the start of the next frame.
  void Post(std::function<void()> task);

  RoutineScheduler& scheduler() { return *scheduler_; }

 private:
  friend class Component;
  friend class SceneObject;
  // The implementation keeps its own members here.
  struct State;
  std::unique_ptr<State> state_;
  Services services_;
  Time time_;
  Log log_;
  Random random_;
  Screen screen_;
  Audio audio_;
  SceneRegistry scenes_;
  std::string sceneName_;
  std::unique_ptr<RoutineScheduler> scheduler_;
  bool quitRequested_ = false;
  double gameSpeed_ = 1;
};

}  // namespace tabuleiro::engine
