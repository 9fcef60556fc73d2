#pragma once

#include "core/ManagerPiece.h"
#include "core/Master.h"
#include "core/OruManager.h"
#include "core/RegraSeca.h"
#include "ingame/CanvasInGame.h"
#include "platform/engine/Widgets.h"
#include "tests/core/GameMatchFixture.h"
#include "tests/core/LiveBoard.h"

namespace tabuleiro::tests {

// A position: the live board, the seeds each player has captured and the player to move.
struct Position {
  Board board;
  int captured0 = 0;
  int captured1 = 0;
  int vez = 0;
};

// The game scene "Game" playing Seca, between two people on one device unless a test changes the
// preferences before Start.
class SecaMatchFixture : public GameMatchFixture<1, 60> {
 protected:
  // Puts a position on the board as if the match had reached it, with the seed objects laid out
  // to follow it.
  void SetPosition(const Position& position) {
    for (int row = 0; row < 2; ++row)
      for (int pit = 0; pit < 6; ++pit) Master::numOru[row][pit] = position.board[row][pit];
    Master::numPedras[0] = position.captured0;
    Master::numPedras[1] = position.captured1;
    Master::vez = position.vez;
    Master::cloneArrayInicial();
    Master::VerifiCamposNotNull();
    game.canvas.canvasInGame->InicializarCampos();
    game.pieces.managerPiece->ResetSementes();
    engine->RunFor(0.2, kFrame);
    ASSERT_TRUE(Master::pdJogar);
  }

  // Taps the pit object as a touch would, and runs until the move it started is over. False when
  // the tap started no move.
  bool Play(int row, int pit) {
    return PlayMove(row, pit, 60, [this] { return Moving(); });
  }

  bool Moving() const { return game.regraSeca->IsRunning("MoverPedras"); }

  void Click(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    engine->QueueClick(*button);
    engine->Step(kFrame);
  }

  // The seed objects in each pit, in the layout of Board.
  Board SeedObjects() const {
    Board b;
    for (int ring = 0; ring < 12; ++ring)
      b[ring / 6][ring % 6] = static_cast<int>(OruManager::SeedsIn(game.pieces.oruManager->Pit(ring)).size());
    return b;
  }
};

}  // namespace tabuleiro::tests
