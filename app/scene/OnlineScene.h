#pragma once

#include <functional>
#include <string_view>

namespace tabuleiro {
class SoundInGame;
namespace engine {
class Button;
class SceneObject;
}  // namespace engine
}  // namespace tabuleiro

// What the two online scenes, "Multiplayer" and "MultiplayerBot", change in the game scene of
// GameScene.h alike.
namespace tabuleiro::scene {

struct GameScene;

// Turn-clock units of an online turn (Master.maxHealth): a tick takes 0.1 every 0.015 s, so 200
// units are 30 s (60 s for a player with a single pit to play).
inline constexpr float kOnlineTurnClock = 200;

// The match controller of `game` runs as online, with the turn clocks shown at the online length.
void RunOnline(GameScene& game);

// Replaces what a button of the game scene does, keeping its touch sound.
void Rewire(engine::Button* button, SoundInGame* sound, std::function<void()> handler);

// The button named `name` below `holder`, or nullptr.
engine::Button* ButtonIn(engine::SceneObject* holder, std::string_view name);

}  // namespace tabuleiro::scene
