#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tabuleiro::engine {

class Engine;

// A node of the scene graph: a name, shown or hidden, a parent and ordered children, a transform
// relative to the parent, and components. Objects are owned by their parent (or by the scene);
// everyone else holds plain pointers, valid until the object is destroyed.
class SceneObject {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Engine& engine() const { return *engine_; }

  // Shown/hidden. Hiding an object hides its subtree: components there stop updating and their
  // routines and timers end.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // Hierarchy.
  // nullptr for a top-level object of the scene.
  SceneObject* parent() const { return parent_ && !parent_->sceneRoot_ ? parent_ : nullptr; }
  std::size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(std::size_t index) const;  // nullptr when out of range
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  std::size_t SiblingIndex() const;
  // Creates a new, empty child at the end of the children.
  SceneObject& AddChild(std::string name);
  // Depth-first search of the subtree below this object (not the object itself).
  SceneObject* FindDescendant(std::string_view name) const;
  // Moves this object under `newParent` (nullptr: the scene root), as its last child. With
  // `keepWorldPosition` its world position, rotation and scale stay as they were; otherwise its
  // local values stay and it moves with the new parent.
  void SetParent(SceneObject* newParent, bool keepWorldPosition = true);
  // Removed (with its subtree) at the end of the frame; OnDestroy runs then.
  void Destroy();
  bool destroyPending() const { return destroyPending_; }

  // Transform.
  Vec3 localPosition{};
  Quat localRotation{};
  Vec3 localScale{1, 1, 1};
  Vec3 WorldPosition() const;
  Quat WorldRotation() const;
  Vec3 WorldScale() const;  // product of the scales along the chain (no shear)
  void SetWorldPosition(Vec3 position);
  void SetWorldRotation(Quat rotation);
  Vec3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }
  Vec3 TransformPoint(Vec3 local) const;         // local to world
  Vec3 InverseTransformPoint(Vec3 world) const;  // world to local

  // Components.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  T* GetComponentInChildren() const {  // this object first, then its subtree depth-first
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  void Attach(std::unique_ptr<Component> component);
  void Reparent(SceneObject& newParent, bool keepWorldPosition);

  Engine* engine_;
  std::string name_;
  bool active_ = true;
  bool destroyPending_ = false;
  bool sceneRoot_ = false;  // the invisible holder of a scene's (or the kept objects') top level
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// A template that copies of an object are made from ("prefab"): a name and a function that fills
// a fresh object with its children and components. Copies are named name + "(Clone)".
struct Template {
  std::string name;
  std::function<void(SceneObject&)> build;
};

}  // namespace tabuleiro::engine
