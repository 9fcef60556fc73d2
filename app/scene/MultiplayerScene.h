#pragma once

#include "app/scene/GameScene.h"
#include "app/scene/OnlineScene.h"

namespace tabuleiro::online {
class JogabilidadeOnline;
}

// The online match scene "Multiplayer": the game scene of GameScene.h with its match controller
// and rules set as online, the turn clocks shown at a length a person can play in, and the online
// match on "Posicoes" with its panels (the repetition request, the rematch request and refusal,
// too few coins for a rematch, the blinking wait for the opponent). The result screen's restart
// asks the opponent for a rematch; its exit, and the pause menu's, leave the room.
namespace tabuleiro::scene {

inline constexpr const char* kMultiplayerSceneName = "Multiplayer";

struct MultiplayerScene {
  GameScene game;
  online::JogabilidadeOnline* online = nullptr;
  engine::SceneObject* panelLoopRequest = nullptr;  // CanvasInGame.PanelLoop[2]
};

MultiplayerScene BuildMultiplayerScene(engine::Engine& engine, engine::SceneObject& root);

// Registers "Multiplayer", and "multiplayer", the name the in-game restart loads.
void RegisterMultiplayerScene(engine::SceneRegistry& registry);

}  // namespace tabuleiro::scene
