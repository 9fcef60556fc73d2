#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tabuleiro::engine {

class Engine;
class SceneObject;

// Scenes by name. A builder fills the (empty) root of a new scene with its objects; the engine
// then wakes the components.
using SceneBuilder = std::function<void(Engine&, SceneObject& sceneRoot)>;

class SceneRegistry {
 public:
  void Register(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }
  const SceneBuilder* Find(std::string_view name) const {
    auto it = builders_.find(std::string(name));
    return it == builders_.end() ? nullptr : &it->second;
  }
  // The registered names, in alphabetical order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : builders_) names.push_back(entry.first);
    return names;
  }

 private:
  std::map<std::string, SceneBuilder> builders_;
};

// A scene loading in the background. Progress goes from 0 to 1; the scene switches in the frame
// the load completes (and only once `allowSceneActivation` is true).
struct SceneLoad {
  std::string sceneName;
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
};

}  // namespace tabuleiro::engine
