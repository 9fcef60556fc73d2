#pragma once

#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class Text;
}

namespace tabuleiro::online {

// The waiting text's blink while the opponent is to move: shown 1 s, hidden 0.5 s (real time,
// as a paused match keeps blinking), again for as long as `waiting` holds.
engine::Routine BlinkWhileWaiting(engine::Text* text, const bool& waiting);

}  // namespace tabuleiro::online
