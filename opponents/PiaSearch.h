#pragma once

#include <cstdint>

#include "core/SecaSowing.h"
#include "opponents/PiaSearchResult.h"

namespace tabuleiro {

// The Pia opponent's move choice, made fast. It walks the lines the step-by-step search of the
// opponent's rules walks (PiaReferenceSearch), in the same order and with the same cut-offs, so it
// finds the same best root value and the same set of best pits for every position. Those cut-offs
// use only the running value of the parent (and the best root value), and the value 500 that a
// side with no pit keeps makes a later reply replace a node's running maximum, so a node's exact
// value can decide a cut-off far above it: deeper cut-offs or move reordering could change the
// choice. The one shortcut skips the replies at the last ply when the running total is already a
// value the parent ignores (a reply can only lower it). The rest of the speed comes from the work
// per line: the board is twelve bytes sown a lap at a time with vector adds, each line gets its own
// copy instead of a copy and a restore, and nothing is allocated.
//
// The board must hold at most 48 seeds.
class PiaSearch {
 public:
  // `board`: row 1 is the searching side. `nivel` 0 plays at random (candidates only), 1 looks two
  // plies ahead and any other level eight.
  PiaSearchResult Search(const SecaGrid& board, int nivel);

  static int Limite(int nivel) { return nivel == 1 ? 2 : 8; }
};

}  // namespace tabuleiro
