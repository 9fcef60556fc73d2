#pragma once

#include <gtest/gtest.h>

#include "app/scene/TrainingScene.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/TreinoController.h"
#include "opponents/AiSecaMedio.h"
#include "tests/core/LiveBoard.h"
#include "tests/support/EngineHarness.h"

namespace tabuleiro::tests {

// A training position: the live board, the captured seeds, the player to move and the moves played.
struct TrainingPosition {
  Board board;
  int captured0 = 0;
  int captured1 = 0;
  int vez = 0;
  int iteracoes = 0;
};

// The training scene on a fresh engine with in-memory preferences and no data folder (nothing is read
// or saved), run on the virtual clock.
class TreinoFixture : public EngineHarness {
 protected:
  // Builds "Training" with the opponent at `level`; the first frame starts the self-play.
  void Load(int level) {
    preferences.SetInt(keys::kGLevel, level);
    LoadScene(scene::kTrainingSceneName, [this](engine::Engine& e, engine::SceneObject& root) {
      training = scene::BuildTrainingScene(e, root);
    });
    ASSERT_NE(training.treinoController, nullptr);
  }

  // Starts the scene and stops the self-play before its first search, so that a test plays the
  // moves itself from a position it sets.
  void LoadHeld(const TrainingPosition& position) {
    Load(1);
    engine.Step(kFrame);
    treino().StopAllRoutines();
    for (int row = 0; row < 2; ++row)
      for (int pit = 0; pit < 6; ++pit) Master::numOru[row][pit] = position.board[row][pit];
    Master::numPedras[0] = position.captured0;
    Master::numPedras[1] = position.captured1;
    Master::vez = position.vez;
    Master::iteracoes = position.iteracoes;
    Master::cloneArrayInicial();
    Master::VerifiCamposNotNull();
  }

  TreinoController& treino() { return *training.treinoController; }
  int Counted() { return treino().finishedMatches() + treino().abandonedMatches(); }

  static bool FreshMatch() {
    return LiveBoard() == Board{{{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}} && Master::numPedras[0] == 0 &&
           Master::numPedras[1] == 0 && Master::iteracoes == 0 && !Master::fim && !Master::terminou;
  }

  scene::TrainingScene training;
};

}  // namespace tabuleiro::tests
