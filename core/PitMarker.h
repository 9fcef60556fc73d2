#pragma once

#include "platform/engine/SceneObject.h"

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro {

// Makes a marker from `marker` pointing down at pit `pit` of row `row` (object "0-" + pit for the
// local player). Returns it, or nullptr when there is no such pit or no template.
engine::SceneObject* PlacePitMarker(engine::Engine& engine, const engine::Template& marker, int row, int pit);

// Whether the player to move may be shown a hint: the local player, or either of two people
// sharing the device.
bool HintForPlayerToMove(const engine::Engine& engine);

}  // namespace tabuleiro
