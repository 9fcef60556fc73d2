#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class Button;
}

namespace tabuleiro {

// Takes back the last move pair of an offline match against the computer or of two people on one
// device (never online, never in a tutorial), on "Manager": the match goes back to where the
// player to move stood before their last move, with the opponent's reply taken back too. The
// board is noted each time it is at rest between moves; in Nuvi only within the round. The undo
// control can be pressed only when a move can be taken back now.
class MatchUndo : public engine::Component {
 public:
  engine::Button* button = nullptr;  // the undo control

  void Start() override;
  void Update() override;

  // A move pair can be taken back now.
  bool CanUndo() const;
  // Takes the last move pair back; false when there is none to take back now.
  bool Undo();
  int undos() const { return undos_; }

 private:
  // The match between two moves.
  struct Snapshot {
    int board[2][6];
    std::array<int, 2> captured{};
    int vez = 0;
    int iteracoes = 0;
    bool jaganhou = false;
    bool japerdeu = false;
    // Seca
    std::vector<std::string> possibleloopcases;
    bool loop = false;
    bool showPanelWin = true;
    bool showPanelLose = true;
    bool primeiroloop = true;
    // Nuvi
    std::array<int, 12> valores{};
    std::array<int, 2> seeds{};
    int boardSeeds = 48;
    int round = 1;
  };

  bool AtRest() const;
  // The snapshot a move pair goes back to, or -1.
  int Target() const;
  Snapshot Take() const;
  void Restore(const Snapshot& snapshot);

  bool allowed_ = false;
  int variant_ = 1;
  int undos_ = 0;
  std::vector<Snapshot> history_;
};

}  // namespace tabuleiro
