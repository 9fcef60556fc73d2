#pragma once

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro::app {

// Whether the game scene takes a person's touch on a pit now: input is open, the player to move is
// a person on this device (not the computer, nor a tutorial's scripted opponent), and the move
// before has finished. Scripted runs wait for it before each tap, so that none is lost.
bool TouchesTaken(engine::Engine& engine);

}  // namespace tabuleiro::app
