#pragma once

#include "platform/engine/SceneObject.h"

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro {

// Makes a marker from `marker` pointing down at pit `pit` of row `row` (object row + "-" + pit; the
// local player's row unless given). Returns it, or nullptr when there is no such pit or no template.
engine::SceneObject* PlacePitMarker(engine::Engine& engine, const engine::Template& marker, int pit,
                                    int row = 0);

}  // namespace tabuleiro
