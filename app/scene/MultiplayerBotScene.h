#pragma once

#include "app/scene/GameScene.h"

namespace tabuleiro::online {
class MatchChat;
class MultiplayerBot;
}  // namespace tabuleiro::online

// The bot match scene "MultiplayerBot": the game scene of GameScene.h with its match controller
// running as online (the turn clocks shown, the result paying out the stake) and the bot on
// "MultiplayerBot", wired into the rules and the clock, and the chat. There is no hint, as online; the result
// screen's restart plays the same bot again, and the pause menu has no restart.
namespace tabuleiro::scene {

inline constexpr const char* kMultiplayerBotSceneName = "MultiplayerBot";

struct MultiplayerBotScene {
  GameScene game;
  online::MultiplayerBot* bot = nullptr;
  engine::SceneObject* waitingText = nullptr;  // "WaitingText"
  online::MatchChat* chat = nullptr;
};

MultiplayerBotScene BuildMultiplayerBotScene(engine::Engine& engine, engine::SceneObject& root);

void RegisterMultiplayerBotScene(engine::SceneRegistry& registry);

}  // namespace tabuleiro::scene
