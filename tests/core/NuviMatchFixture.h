#pragma once

#include <numeric>

#include "core/ManagerPiece.h"
#include "core/Master.h"
#include "core/NuviSowing.h"
#include "core/OruManager.h"
#include "core/RulesNuvi.h"
#include "ingame/CanvasInGame.h"
#include "tests/core/GameMatchFixture.h"

namespace tabuleiro::tests {

// A Nuvi round position: the board by ring index, the seeds each player captured in the round,
// the pits player 0 owns and the player to move.
struct NuviPosition {
  NuviBoard board;
  int captured0 = 0;
  int captured1 = 0;
  int conquista = 6;
  int vez = 0;
};

// The game scene "Game" playing Nuvi, between two people on one device unless a test changes the
// preferences before Start.
class NuviMatchFixture : public GameMatchFixture<2, 30> {
 protected:
  RulesNuvi& rules() const { return *game.rulesNuvi; }

  // Puts a round position on the board as if the match had reached it, with the seed objects laid
  // out to follow it and the labels coloured by ownership.
  void SetPosition(const NuviPosition& p) {
    RulesNuvi& r = rules();
    r.valores = p.board;
    r.seeds = {p.captured0, p.captured1};
    RulesNuvi::boardSeeds = std::accumulate(p.board.begin(), p.board.end(), 0);
    r.conquista = p.conquista;
    r.InserirCampos();
    r.PutColor();
    Master::vez = p.vez;
    for (int ring = 0; ring < 12; ++ring) Master::numOru[ring / 6][ring % 6] = p.board[ring];
    game.pieces.managerPiece->ResetSementes();
    engine->RunFor(0.2, kFrame);
    CanvasInGame& canvas = *game.canvas.canvasInGame;
    for (int ring = 0; ring < 12; ++ring) canvas.Atualizar_Campo(ring / 6, ring % 6, p.board[ring]);
    canvas.Atualizar_Placar(0, p.captured0);
    canvas.Atualizar_Placar(1, p.captured1);
  }

  // Taps pit (row, pit) and runs until the move and all it set off are over. False when the tap
  // started no move.
  bool Play(int row, int pit) {
    const int moves = Master::iteracoes;
    Tap(row, pit);
    if (Master::iteracoes == moves && !rules().IsRunning("PlayCoroutine")) return false;
    EXPECT_TRUE(engine->RunUntil([this] { return rules().Settled(); }, 300, kFrame));
    return true;
  }

  // The seed objects lying in each pit, by ring index.
  NuviBoard SeedObjects() const {
    NuviBoard b{};
    for (int ring = 0; ring < 12; ++ring)
      b[ring] = static_cast<int>(OruManager::SeedsIn(game.pieces.oruManager->Pit(ring)).size());
    return b;
  }
};

}  // namespace tabuleiro::tests
