/*
 * Maintains a tree in which parents own their children, and works out world transforms by
 * recursing up the parent chain. The raw parent_ link reaches the hidden scene root, while
 * parent() stops below it, so the root's transform plays no part. Changes to activation, parent or
 * components are made in the tree first and then passed to the engine state, which therefore sees
 * the new arrangement.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/RigidBody.h"

namespace tabuleiro::engine {

namespace {

// Undoing a scale of 0 has no answer, so 0 stands in for infinity or NaN: 6 by 2 gives 3, 6 by 0
// gives 0.
float DivideOrZero(float value, float by) {
  return std::abs(by) < 1e-12f ? 0.0f : value / by;
}

Vec3 DivideOrZero(Vec3 value, Vec3 by) {
  return {DivideOrZero(value.x, by.x), DivideOrZero(value.y, by.y), DivideOrZero(value.z, by.z)};
}

}  // namespace

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Components first, while this object is still whole for their destructors.
  components_.clear();
  children_.clear();
  // Comes last, so the components and the whole subtree are already gone when the state forgets
  // this object.
  if (engine_->state_) engine_->state_->Forget(*this);
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  const bool parentShown = !parent_ || parent_->activeInHierarchy();
  active_ = active;
  engine_->state_->RefreshActivation(*this, parentShown);
}

SceneObject* SceneObject::Child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

std::size_t SceneObject::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
  return static_cast<std::size_t>(it - siblings.begin());
}

SceneObject& SceneObject::AddChild(std::string name) {
  auto child = std::make_unique<SceneObject>(*engine_, std::move(name));
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

// A child's subtree is searched before the next sibling: with children A (holding an X) and X,
// looking for X returns the one inside A.
SceneObject* SceneObject::FindDescendant(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
    if (SceneObject* found = child->FindDescendant(name)) return found;
  }
  return nullptr;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPosition) {
  // Without a parent there is no children list to take ownership from, so the move is refused.
  if (!parent_) {
    engine_->log().Write("SetParent: '" + name_ + "' is not in the scene");
    return;
  }
  SceneObject* target = newParent;
  if (!target) {  // the top level of the scene (or of the kept objects) this object is in
    target = this;
    while (target->parent_) target = target->parent_;
  }
  Reparent(*target, keepWorldPosition);
}

void SceneObject::Reparent(SceneObject& newParent, bool keepWorldPosition) {
  if (&newParent == parent_) return;
  // Starts at newParent itself, so moving an object under itself is caught too. A cycle would make
  // parent walks endless.
  for (const SceneObject* o = &newParent; o; o = o->parent_) {
    if (o == this) {
      engine_->log().Write("SetParent: '" + name_ + "' cannot move below itself");
      return;
    }
  }
  const Vec3 worldPosition = WorldPosition();
  const Quat worldRotation = WorldRotation();
  const Vec3 worldScale = WorldScale();
  Engine::State& state = *engine_->state_;
  const bool wasShown = activeInHierarchy();
  const bool wasLive = state.IsLive(*this);

  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
  // Ownership is taken out before the erase, which would otherwise destroy this object in the
  // middle of the call.
  std::unique_ptr<SceneObject> self = std::move(*it);
  siblings.erase(it);
  newParent.children_.push_back(std::move(self));
  parent_ = &newParent;

  if (keepWorldPosition) {
    SetWorldPosition(worldPosition);
    SetWorldRotation(worldRotation);
    // World scale 6 under a parent of world scale 2 becomes local 3. On an axis where the parent's
    // scale is 0 the world scale cannot be kept, and local becomes 0.
    localScale = parent() ? DivideOrZero(worldScale, parent()->WorldScale()) : worldScale;
  }
  // An object that has just become live is woken instead of refreshed, unless wakeHeld is nonzero.
  // Otherwise a refresh is needed only when the move changed whether it is shown.
  if (!wasLive && state.IsLive(*this)) {
    if (state.wakeHeld == 0) state.Wake(*this);
  } else if (wasShown != activeInHierarchy()) {
    state.RefreshActivation(*this, parent_->activeInHierarchy());
  }
}

void SceneObject::Destroy() {
  if (destroyPending_) return;
  destroyPending_ = true;
  engine_->state_->pendingDestroy.push_back(this);
}

Vec3 SceneObject::WorldPosition() const {
  return parent() ? parent()->TransformPoint(localPosition) : localPosition;
}

Quat SceneObject::WorldRotation() const {
  return parent() ? parent()->WorldRotation() * localRotation : localRotation;
}

Vec3 SceneObject::WorldScale() const {
  return parent() ? Vec3::Scale(parent()->WorldScale(), localScale) : localScale;
}

void SceneObject::SetWorldPosition(Vec3 position) {
  localPosition = parent() ? parent()->InverseTransformPoint(position) : position;
}

void SceneObject::SetWorldRotation(Quat rotation) {
  localRotation = parent() ? parent()->WorldRotation().Inverse() * rotation : rotation;
}

// Scales, rotates, then translates, and repeats this in the parent. Unrotated at x = 10 with scale
// 2, local x = 1 lands at 12.
Vec3 SceneObject::TransformPoint(Vec3 local) const {
  Vec3 inParent = localPosition + localRotation * Vec3::Scale(localScale, local);
  return parent() ? parent()->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse order, outermost parent first: 12 - 10 = 2, and 2 / 2 = 1.
Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
  Vec3 inParent = parent() ? parent()->InverseTransformPoint(world) : world;
  return DivideOrZero(localRotation.Inverse() * (inParent - localPosition), localScale);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  component->engine_ = engine_;
  // Taken before the move empties the pointer; waking comes last, when the component is already
  // linked and listed.
  Component& attached = *component;
  components_.push_back(std::move(component));
  Engine::State& state = *engine_->state_;
  if (auto* body = dynamic_cast<RigidBody*>(&attached)) state.bodies.push_back(body);
  if (state.wakeHeld == 0 && state.IsLive(*this)) state.WakeComponent(attached);
}

}  // namespace tabuleiro::engine
