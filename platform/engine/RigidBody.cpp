/*
 * Moves an awake, non-kinematic body by its velocity and puts it to sleep once it comes down on
 * the nearest Floor among its ancestors.
 */
#include "platform/engine/RigidBody.h"

#include "platform/engine/SceneObject.h"

namespace tabuleiro::engine {

namespace {

const Floor* NearestFloorAbove(const SceneObject& object) {
  for (const SceneObject* o = object.parent(); o; o = o->parent())
    if (const Floor* floor = o->GetComponent<Floor>()) return floor;
  return nullptr;
}

}  // namespace

void RigidBody::Simulate(float dt) {
  if (isKinematic || sleeping_ || dt <= 0) return;
  // Velocity changes before position: from rest, a dt of 0.1 gives -0.981 and a drop of 0.0981.
  if (useGravity) velocity.y += kGravity * dt;
  SceneObject& body = object();
  Vec3 position = body.WorldPosition() + velocity * dt;
  if (const Floor* floor = NearestFloorAbove(body)) {
    const float restingHeight = floor->object().WorldPosition().y + floor->height + restingLift;
    // A rising body is not caught.
    if (position.y <= restingHeight && velocity.y <= 0) {
      position.y = restingHeight;
      body.SetWorldPosition(position);
      Sleep();
      return;
    }
  }
  body.SetWorldPosition(position);
}

}  // namespace tabuleiro::engine
