#pragma once

#include <array>
#include <functional>
#include <string>

#include "ingame/CanvasInGame.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro::online {

// Fetches the 180 x 180 social-network pictures of `ids` (the opponent's, then this player's) into
// the same entries of `pictures`. An id that is "nulo", empty, or not an id as the network issues
// them (it goes into a graph path) is not asked. A failed query is asked again while `retries`,
// shared by both, is at most 3. `shown`, when given, runs after each final result.
engine::Routine FetchPlayerPictures(engine::Engine& engine, std::array<std::string, 2> ids,
                                    std::array<Picture, 2>& pictures, int& retries,
                                    std::function<void()> shown = {});

}  // namespace tabuleiro::online
