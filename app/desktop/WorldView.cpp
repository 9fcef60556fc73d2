/*
 * Turns the scene graph into a flat snapshot in output pixels, and finds the pit under a point in
 * it. Read walks the scene twice. The first walk finds the pits, the stores and the board's
 * height; the pit spacing on screen then gives the board, store and mark sizes. The second walk
 * collects hints, seeds and hands, and has to come later because it uses the pit radius and floor
 * height. PitAt works on the finished snapshot alone and never goes back to the engine.
 */
#include "app/desktop/WorldView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "app/PitName.h"
#include "app/scene/GameWorld.h"
#include "app/scene/HintMarker.h"
#include "app/scene/SeedSpots.h"
#include "ingame/MoveMarks.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RigidBody.h"

namespace tabuleiro::app::desktop {

namespace {

// Objects named "Mao<n>" are the sowing hands.
int HandNumber(const std::string& name) {
  // The exact length makes name[3] valid and the last character: "Mao2" gives 2, while "Mao4" and
  // "Mao10" give -1.
  if (name.size() != 4 || !name.starts_with("Mao") || name[3] < '0' || name[3] > '3') return -1;
  return name[3] - '0';
}

// Objects named "Store<n>" are the players' stores.
int StoreNumber(const std::string& name) {
  // The exact length matters here: the game canvas also holds "Store0OnBoard" and "Store1OnBoard",
  // which must not pass for stores.
  if (name.size() != 6 || !name.starts_with("Store") || name[5] < '0' || name[5] > '1') return -1;
  return name[5] - '0';
}

// Hashes the raw bits of the scale, so a seed keeps its look from frame to frame without any
// stored state, as long as its scale stays the same. Seeds of identical scale share a look. The
// final shift mixes high bits into the low ones.
std::uint32_t LookOf(engine::Vec3 scale) {
  std::uint32_t bits[3];
  std::memcpy(bits, &scale, sizeof bits);
  std::uint32_t h = bits[0] * 2654435761u ^ bits[1] * 2246822519u ^ bits[2] * 3266489917u;
  return h ^ (h >> 15);
}

float Length(ScreenPoint p) {
  return std::hypot(p.x, p.y);
}

// How closed the hand is: a fist while it carries seeds, opening for a moment as each seed is let
// go (the "soltar" gesture), open when empty.
float Closure(const engine::SceneObject& model, double gameTime) {
  // Carried seeds are expected under the model's first child. One active child is enough to count
  // as holding; a model with no first child counts as open.
  const engine::SceneObject* holder = model.Child(0);
  bool holding = false;
  if (holder != nullptr) {
    for (const auto& child : holder->children()) holding = holding || child->activeSelf();
  }
  if (!holding) return 0;
  if (const auto* animator = model.GetComponent<engine::Animator>()) {
    // Scaling by the animator's speed keeps the opening in step with the gesture: at speed 2 the
    // 0.35 window lasts 0.175 of game time. The 0.1 floor keeps t moving forward when the speed is
    // zero or negative.
    double t = (gameTime - animator->stateStartTime()) * std::max(animator->speed, 0.1f);
    if (animator->lastTrigger() == "soltar" && t >= 0 && t < 0.35) return 0.45f;
  }
  return 1;
}

}  // namespace

// The result points into `pits`, so it is valid only while this view lives and that vector is
// unchanged.
const WorldView::Pit* WorldView::PitAt(ScreenPoint point) const {
  const Pit* best = nullptr;
  float bestDistance = 0;
  for (const Pit& pit : pits) {
    float d = std::hypot(point.x - pit.center.x, point.y - pit.center.y);
    // The rim counts as inside. Where circles overlap the nearer centre wins, and on a tie the
    // earlier pit stays.
    if (d <= pit.radius && (best == nullptr || d < bestDistance)) best = &pit, bestDistance = d;
  }
  return best;
}

WorldView WorldView::Read(const engine::Engine& engine, const WorldProjection& projection) {
  WorldView view;
  view.pixelsPerUnit = projection.pixelsPerUnit();
  float floorY = 0;
  std::array<const engine::SceneObject*, 12> pitObjects{};
  std::array<const engine::SceneObject*, 2> storeObjects{};
  engine.ForEachObject([&](engine::SceneObject& object) {
    if (const std::optional<int> ring = RingOfPitName(object.name())) {
      if (object.activeInHierarchy() && pitObjects[*ring] == nullptr) {
        pitObjects[*ring] = &object;
        // The last pit accepted sets the floor, so seed and hand heights rely on the pits lying
        // level. With no pits the floor stays at 0.
        floorY = object.WorldPosition().y;
      }
    } else if (const int player = StoreNumber(object.name()); player >= 0) {
      if (object.activeInHierarchy() && object.GetComponent<engine::Floor>()) storeObjects[player] = &object;
    }
  });

  // Pit size and the board around the pits follow the pits' spacing on the screen.
  float spacing = scene::kPitSpacing * scene::kBoardScale * view.pixelsPerUnit;
  // Rings 0 and 5 are the ends of one row, five steps apart: 1000 pixels between them gives a
  // spacing of 200. If either is absent, the nominal spacing and an angle of 0 stand.
  if (pitObjects[0] != nullptr && pitObjects[5] != nullptr) {
    ScreenPoint first = projection.ToScreen(pitObjects[0]->WorldPosition());
    ScreenPoint last = projection.ToScreen(pitObjects[5]->WorldPosition());
    spacing = std::hypot(last.x - first.x, last.y - first.y) / 5;
    view.board.angle = std::atan2(last.y - first.y, last.x - first.x);
  }
  float pitRadius = spacing * scene::kPitRadius / scene::kPitSpacing;
  float sumX = 0, sumY = 0;
  int found = 0;
  for (int ring = 0; ring < 12; ++ring) {
    if (pitObjects[ring] == nullptr) continue;
    Pit pit;
    pit.object = const_cast<engine::SceneObject*>(pitObjects[ring]);
    pit.row = ring / 6;
    pit.index = ring % 6;
    pit.center = projection.ToScreen(pitObjects[ring]->WorldPosition());
    pit.radius = pitRadius;
    sumX += pit.center.x, sumY += pit.center.y, ++found;
    view.pits.push_back(pit);
  }
  if (found > 0) {
    view.board.present = true;
    // This is the mean of the pits found, so an absent pit pulls the centre towards the others.
    view.board.center = {sumX / found, sumY / found};
    view.board.width = spacing * scene::kBoardWidth / scene::kPitSpacing;
    view.board.depth = spacing * scene::kBoardDepth / scene::kPitSpacing;
    for (int player = 0; player < 2; ++player) {
      if (storeObjects[player] == nullptr) continue;
      const float toPixels = spacing / scene::kPitSpacing;
      view.stores.push_back({player, projection.ToScreen(storeObjects[player]->WorldPosition()),
                             scene::kStoreHalfWidth * toPixels, scene::kStoreHalfLength * toPixels,
                             scene::kStoreCorner * toPixels});
    }
  }

  if (const auto* marks = engine.FindComponent<MoveMarks>()) {
    auto mark = [&](int ring, int player, double since, double seconds) -> std::optional<Mark> {
      // This check also lets callers pass a ring that names no pit, such as a negative one: they
      // get no mark.
      if (ring < 0 || ring >= 12 || pitObjects[ring] == nullptr) return std::nullopt;
      const float phase =
          seconds > 0 ? static_cast<float>(std::clamp((marks->Now() - since) / seconds, 0.0, 1.0)) : 0;
      return Mark{projection.ToScreen(pitObjects[ring]->WorldPosition()), pitRadius, player, phase};
    };
    if (auto m = mark(marks->lastPit, marks->lastMover, 0, 0)) view.lastMove.push_back(*m);
    for (const MoveMarks::Capture& c : marks->captures)
      if (auto m = mark(c.ring, c.player, c.since, MoveMarks::kCaptureSeconds)) view.captures.push_back(*m);
    if (auto m = mark(marks->refusedPit, 0, marks->refusedSince, MoveMarks::kRefusalSeconds))
      view.refused.push_back(*m);
  }

  double gameTime = engine.time().time;
  engine.ForEachObject([&](engine::SceneObject& object) {
    if (object.GetComponent<scene::HintMarker>() != nullptr) {
      if (object.activeInHierarchy() && !object.destroyPending())
        view.hints.push_back({projection.ToScreen(object.WorldPosition()), pitRadius});
      return;
    }
    // Hint markers have already returned above, so a marker with a rigid body is not drawn as a
    // seed as well.
    if (object.GetComponent<engine::RigidBody>() != nullptr) {
      if (!object.activeInHierarchy()) return;
      engine::Vec3 position = object.WorldPosition();
      engine::Vec3 scale = object.WorldScale();
      Seed seed;
      seed.center = projection.ToScreen(position);
      seed.height = std::max(0.0f, projection.HeightAbove(position, floorY));
      float nearer = 1 + seed.height * 0.9f;  // a little larger the closer it is to the eye
      // The scale is a full width, hence the half; fabs copes with mirrored scales. A scale of 0.2
      // at 100 pixels per unit gives a radius of 10 on the board, and 14.5 at height 0.5.
      seed.radiusX = std::fabs(scale.x) * view.pixelsPerUnit * nearer / 2;
      seed.radiusY = std::fabs(scale.z) * view.pixelsPerUnit * nearer / 2;
      seed.look = LookOf(scale);
      // Hundredths of a radian from 0 to 6.27, just under a full turn, and as stable as the look.
      seed.angle = static_cast<float>(seed.look % 628) / 100.0f;
      view.seeds.push_back(seed);
      return;
    }
    int number = HandNumber(object.name());
    if (number < 0 || !object.activeInHierarchy()) return;
    const engine::SceneObject* model = object.Child(0) != nullptr ? object.Child(0) : &object;
    Hand hand;
    hand.number = number;
    engine::Vec3 tips = model->WorldPosition();
    hand.fingertips = projection.ToScreen(tips);
    ScreenPoint forward = projection.DirectionOnScreen(model->WorldRotation() * engine::Vec3{0, 0, 1});
    float length = Length(forward);
    // A hand pointing almost straight along the view has no usable direction on screen; the fixed
    // one avoids dividing by a length near zero.
    hand.forward = length > 1e-4f ? ScreenPoint{forward.x / length, forward.y / length} : ScreenPoint{0, -1};
    hand.height = std::max(0.0f, projection.HeightAbove(tips, floorY));
    hand.closed = Closure(*model, gameTime);
    hand.pixelsPerUnit = view.pixelsPerUnit;
    view.hands.push_back(hand);
  });
  return view;
}

}  // namespace tabuleiro::app::desktop
