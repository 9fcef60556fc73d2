#pragma once

#include <cstdint>

#include "core/SecaSowing.h"
#include "opponents/PiaSearchResult.h"

namespace tabuleiro {

// The Pia opponent's move choice, made fast. It visits exactly the lines the step-by-step search of
// the opponent's rules visits (PiaReferenceSearch), in the same order and with the same cut-offs,
// so it finds the same best root value and the same set of best pits for every position: those
// cut-offs depend on the running values, quirks included (a side with no pit keeps the value 500
// it was passed), so no other pruning is safe. The speed comes from the work per line: the board is
// twelve bytes sown a lap at a time with vector adds, each line gets its own copy instead of a
// copy and a restore, and nothing is allocated.
class PiaSearch {
 public:
  // `board`: row 1 is the searching side. `nivel` 0 plays at random (candidates only), 1 looks two
  // plies ahead and any other level eight.
  PiaSearchResult Search(const SecaGrid& board, int nivel);

  static int Limite(int nivel) { return nivel == 1 ? 2 : 8; }
};

}  // namespace tabuleiro
