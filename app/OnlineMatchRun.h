#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro::app {

class GameSession;

// The scripted online match: registers this device with the back end when it has no player yet,
// goes through the menu's online path (anyone, the lowest stake) to a match, plays the taps on
// this player's turns and reports as an offline scripted run does, each move from this side.
// With `rematch` it then asks for a rematch, agrees to the other's, and plays the taps left in it.
// 0 when the run went as scripted, 1 when it could not register, find a match or a rematch, or
// the game stopped answering.
// `botAfter` is how long the waiting screen counts down before a bot takes the seat; none waits
// for a person only.
int RunOnlineMatch(GameSession& session, int variant, const std::vector<std::string>& taps,
                   std::optional<double> botAfter, bool rematch, std::ostream& out);

// The online match of the loaded scene "Multiplayer", played by the taps on this player's turns
// in real time (with `rematch`, and a person on the other side, a rematch on the taps left); then
// the run lingers until the other device has seen the end.
int PlayOnlineTaps(engine::Engine& engine, int variant, const std::vector<std::string>& taps, bool rematch,
                   std::ostream& out);

}  // namespace tabuleiro::app
