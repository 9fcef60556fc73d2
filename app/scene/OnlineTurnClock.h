#pragma once

namespace tabuleiro::scene {

struct GameScene;

// Turn-clock units of an online turn (Master.maxHealth): a tick takes 0.1 every 0.015 s, so 200
// units are 30 s (60 s for a player with a single pit to play).
inline constexpr float kOnlineTurnClock = 200;

// The match controller of `game` runs as online, with the turn clocks shown at the online length.
void RunOnline(GameScene& game);

}  // namespace tabuleiro::scene
