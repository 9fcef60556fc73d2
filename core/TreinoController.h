#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro {

class AiSecaMedio;

// Self-play of the Seca computer opponent, on the same object as its AiSecaMedio: the opponent plays
// both sides, match after match and without animation, so that its per-match learning runs on many
// games. The board, turn and flags are Master's; moves, captures, the turn change, the end test and
// the count are this component's own. Only the last pit of a move is tested for capture, a match
// still going after 120 moves is abandoned uncounted, and the winner of a match starts the next.
class TreinoController : public engine::Component {
 public:
  // Moves after which a match still going is abandoned.
  static constexpr int kMaxMoves = 120;

  bool fogfals = false;    // the move being played is a false fire
  static int somaPlayer1;  // final total of player 0 in the last counted match
  static int somaPlayer2;  // final total of player 1
  static int pontofalso;   // the mover's captured seeds before a false-fire move

  void Start() override;

  // A new match; starts the self-play routine.
  void InicializarCampo();
  // One turn: the opponent searches for the player to move, which then plays its choice.
  engine::Routine WaitPlayAI();
  // Plays a move at once, then hands the turn over and starts the next turn.
  void MoverPedras(int idCampo, int idPlayer);
  // The capture test of the pit that got the last seed.
  void VerificaGanho(int idAdversario, int i);
  void AfterMove();
  void DefinirVez();
  void FogoFalso();
  // The final count of a match, and its winner.
  void PontuacaoTotal();
  void Vencedor();

  // Matches counted by the end test, and matches given up at the move limit (or for want of a move),
  // since the component started.
  int finishedMatches() const { return finishedMatches_; }
  int abandonedMatches() const { return abandonedMatches_; }

 private:
  AiSecaMedio* Opponent() const;
  void Abandon();

  int finishedMatches_ = 0;
  int abandonedMatches_ = 0;
};

}  // namespace tabuleiro
