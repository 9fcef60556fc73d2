#pragma once

#include "platform/engine/SceneObject.h"

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro {

// Makes a marker from `marker` pointing down at the local player's pit `pit` (object "0-" + pit).
// Returns it, or nullptr when there is no such pit or no template.
engine::SceneObject* PlacePitMarker(engine::Engine& engine, const engine::Template& marker, int pit);

}  // namespace tabuleiro
