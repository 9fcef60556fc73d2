#pragma once

namespace tabuleiro {

// A Seca board: seeds in pit k of row p. Both the live board and the scratch board have this shape.
using SecaGrid = int[2][6];

// A pit on the board, by row and pit number.
struct SecaPit {
  int row;
  int pit;
};

// Seeds captured by the last simulated move, one counter per capturing player. The simulated move
// resets only the counter of the player it is simulated for, so the other keeps its old value.
struct SecaCaptures {
  int elecomeu = 0;  // taken from row 1, by player 0
  int eucomi = 0;    // taken from row 0, by player 1
};

// The Seca move rules as pure functions on a board, without animation and without allocation: the
// live rules, the false-fire test and the computer's search all play moves through these.
class SecaSowing {
 public:
  // The pit after (row, pit) around the ring: after pit 5 of a row comes pit 0 of the other row.
  static SecaPit NextPit(SecaPit at) {
    return at.pit == 5 ? SecaPit{1 - at.row, 0} : SecaPit{at.row, at.pit + 1};
  }

  // The pit that receives the last of `seeds` seeds sown from pit `campo` of row `player`; the
  // origin pit is skipped on every lap. `seeds` must be at least 1.
  static SecaPit LastSeed(int campo, int player, int seeds);

  // Empties pit (`player`, `campo`) and sows its seeds around the ring, skipping the origin on every
  // lap. Returns the pit of the last seed (the origin itself when the pit was empty).
  static SecaPit Sow(SecaGrid& board, int campo, int player);

  // A pit holding exactly 2 or 3 seeds is taken by a last seed.
  static bool Capturable(int seeds) { return seeds == 2 || seeds == 3; }

  // The simulated capture after a last seed in (idAdversario, idCamTab), for the player `sivez`
  // whose move is simulated: resets that player's counter; when the pit is in the other player's
  // row, takes it and each pit to its left while they hold 2 or 3, adding the seeds to the counter
  // of the capturing player.
  static void SiVerificaGanho(SecaGrid& board, int idAdversario, int idCamTab, int sivez,
                              SecaCaptures& captures);

  // One simulated move: sowing from (idPlayer, idCampo), then the capture for `sivez` on the last
  // seed. Returns true when the sowing reached pit 0 of the other row and changed it (a lap that
  // enters the other row always leaves it changed, even after the capture of that pit).
  static bool SiMoverPedras(SecaGrid& board, int idCampo, int idPlayer, int sivez, SecaCaptures& captures);

  // campo + seeds − 6: the pit of the other row where a sowing from this pit ends; negative when it
  // stays in the own row.
  static int Ondefica(const SecaGrid& board, int campo, int player) {
    return campo + board[player][campo] - 6;
  }

  // Some pit of `player` reaches the other row.
  static bool podepassar(const SecaGrid& board, int player);

  // The row holds no seed.
  static bool siCampoVazio(const SecaGrid& board, int player);

  // 3000 when row `ve` is empty while the other player can still reach it (a false fire), else 0.
  static int siFogoFalso(const SecaGrid& board, int ve) {
    return siCampoVazio(board, ve) && podepassar(board, 1 - ve) ? 3000 : 0;
  }

  static int totaldeumlado(const SecaGrid& board, int lado);
  static int Total(const SecaGrid& board) { return totaldeumlado(board, 0) + totaldeumlado(board, 1); }

  // The mobility count of a row and its parts (used by the endgame checks and the search's
  // evaluation). Each looks at row `p`, and at the other row where stated.
  // Reach of pit k: ≤ 0 when the sowing stays in the own row, else the number of landing columns
  // of the other row up to where it ends whose pit is not too full to be fed.
  static int TaPassaOru(const SecaGrid& board, int k, int p);
  // Columns a < k ≤ 4 with positive reach.
  static int QuantosPassam(const SecaGrid& board, int a, int p);
  static int numjogadas(const SecaGrid& board, int p, int a, int e);
  static int Caso(const SecaGrid& board, int n, int a, int p);
  static int totjog(const SecaGrid& board, int p);
};

}  // namespace tabuleiro
