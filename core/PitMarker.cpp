#include "core/PitMarker.h"

#include <string>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {
namespace {

constexpr float kMarkerTilt = -90;  // degrees about the world x axis: the marker points down

}  // namespace

engine::SceneObject* PlacePitMarker(engine::Engine& engine, const engine::Template& marker, int row,
                                    int pit) {
  if (!marker.build || row < 0 || row > 1 || pit < 0 || pit > 5) return nullptr;
  engine::SceneObject* object = engine.Find(std::to_string(row) + "-" + std::to_string(pit));
  if (!object) return nullptr;
  engine::SceneObject& placed = engine.Instantiate(marker);
  placed.SetWorldPosition(object->WorldPosition());
  placed.SetWorldRotation(engine::Quat::Euler(kMarkerTilt, 0, 0));
  return &placed;
}

bool HintForPlayerToMove(const engine::Engine& engine) {
  if (Master::vez == 0) return true;
  const preferences::Preferences* prefs = engine.services().preferences;
  return Master::vez == 1 && prefs && prefs->GetInt(keys::kNumPlayer) == 1;
}

}  // namespace tabuleiro
