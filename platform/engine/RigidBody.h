#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tabuleiro::engine {

// Marks a surface that rigid bodies below it in the hierarchy come to rest on: its world height
// plus `height`.
class Floor : public Component {
 public:
  float height = 0;
};

// A tiny physics body: when awake, not kinematic and with gravity, it falls (world y) until it
// reaches the nearest Floor above it in the hierarchy (raised by its own `restingLift`, for a body
// lying on others), then comes to rest and sleeps.
class RigidBody : public Component {
 public:
  bool useGravity = true;
  bool isKinematic = false;
  Vec3 velocity{};
  float restingLift = 0;  // world units above the floor where it comes to rest
  static constexpr float kGravity = -9.81f;

  void Sleep() {
    sleeping_ = true;
    velocity = {};
  }
  void WakeUp() { sleeping_ = false; }
  bool IsSleeping() const { return sleeping_; }
  // One physics step of `dt` game seconds (the engine calls it every frame).
  void Simulate(float dt);

 private:
  bool sleeping_ = false;
};

}  // namespace tabuleiro::engine
