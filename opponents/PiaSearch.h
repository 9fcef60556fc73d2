#pragma once

#include <cstdint>

#include "core/SecaSowing.h"
#include "opponents/PiaSearchResult.h"

namespace tabuleiro {

// The Pia opponent's move choice, made fast. It finds what the step-by-step search of the
// opponent's rules finds (PiaReferenceSearch): the same best root value and the same set of best
// pits for every position. It walks the same lines in the same order, and stops a row-0 node
// earlier: as soon as its running value is below the best root value, or at most the running value
// of any row-1 node above it (the rules stop it only at its parent's). A row-0 node keeps the least
// value, so from then on whatever it hands up is ignored by that node either way; the row-1 nodes
// in between may pass a different such value up, but only while both readings stay at or below
// it, and the mark 500 of a side with no pit puts them back in step. Row-1 nodes keep the rules'
// cut-off only: after a mark 500 a later reply replaces their maximum, so their value can fall
// again, and reordering moves would change what the quirks make of them. A last ply whose running
// total is already ignored is skipped whole (a reply can only lower it). The rest of the speed is
// the work per line: the board is twelve bytes sown a lap at a time with vector adds, each line
// gets its own copy instead of a copy and a restore, and nothing is allocated.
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
