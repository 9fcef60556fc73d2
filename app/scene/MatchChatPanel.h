#pragma once

namespace tabuleiro::online {
class MatchChat;
}

namespace tabuleiro::scene {

struct GameScene;

// The chat of an online scene: a "..." control where the hint sits offline (online there is no
// hint), a panel of the ten phrases over the board, and a bubble beside each player's card. The
// phrases go through the relay when `throughRelay`, else they only show (a bot's match).
online::MatchChat& AddMatchChat(GameScene& game, bool throughRelay);

}  // namespace tabuleiro::scene
