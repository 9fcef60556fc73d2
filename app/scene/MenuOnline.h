#pragma once

#include <array>

#include "app/scene/MenuScene.h"

namespace tabuleiro {
class CanvasManager;
namespace online {
class ConnectionUI;
}
}  // namespace tabuleiro

// The menu's online play (menu 0): the variant, the stake, the opponent (a friend or anyone),
// the waiting screen with its search, the cancel and the countdown to a bot,
// the too-few-coins panel, and the bar that repeats the last online choice; the relay connection
// ConnectionUI on "ConnectionUI".
namespace tabuleiro::scene {

// The stakes offered, lowest first.
inline constexpr std::array<int, 4> kStakes{50, 100, 200, 500};

// Builds menu 0 under the menu canvas's "PanelMenus", wires its buttons, and returns the
// connection component.
online::ConnectionUI& AddOnlineMenu(engine::Engine& engine, engine::SceneObject& root, MenuScene& scene);

// Gives the waiting screen's opponent card to the social screens, which fill it when the
// connection has the opponent.
void LinkOpponentCard(online::ConnectionUI& connection, CanvasManager& screens);

}  // namespace tabuleiro::scene
