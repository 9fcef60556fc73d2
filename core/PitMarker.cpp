/*
 * Puts a copy of a marker template on one pit, which it finds in the scene by name, and turns it
 * to point down.
 */
#include "core/PitMarker.h"

#include <string>

#include "platform/engine/Engine.h"

namespace tabuleiro {
namespace {

constexpr float kMarkerTilt = -90;  // degrees about the world x axis: the marker points down

}  // namespace

engine::SceneObject* PlacePitMarker(engine::Engine& engine, const engine::Template& marker, int pit,
                                    int row) {
  if (!marker.build || pit < 0 || pit > 5 || row < 0 || row > 1) return nullptr;
  engine::SceneObject* object = engine.Find(std::to_string(row) + "-" + std::to_string(pit));
  // The pit is looked up before Instantiate, so a failed call leaves no stray marker behind.
  if (!object) return nullptr;
  engine::SceneObject& placed = engine.Instantiate(marker);
  placed.SetWorldPosition(object->WorldPosition());
  placed.SetWorldRotation(engine::Quat::Euler(kMarkerTilt, 0, 0));
  return &placed;
}

}  // namespace tabuleiro
