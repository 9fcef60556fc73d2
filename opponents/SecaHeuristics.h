#pragma once

#include "core/SecaSowing.h"

namespace tabuleiro {

// The Seca opponent's static judgement of a board, from row 1's point of view: the endgame table
// for small boards and the "house" heuristic for full ones.
class SecaHeuristics {
 public:
  // Endgame value by the seeds in row 1 (sementAI), in row 0 (sementPL) and the mobility
  // difference row 1 − row 0.
  static int CorriOruValue(int sementAI, int sementPL, int difjog);
  // The least and the greatest CorriOruValue for these row sums, over every mobility difference.
  static void CorriOruRange(int sementAI, int sementPL, int& lowest, int& highest);

  // The house value of a row: the best landing reach of one of its pits, when the row has the
  // better mobility on a full board; 0 or −1 otherwise. `mobilityLead` is totjog(player) −
  // totjog(1 − player), which the caller usually has at hand already.
  static int Casa(const SecaGrid& board, int player, int mobilityLead);
  static int Casa(const SecaGrid& board, int player) {
    return Casa(board, player, SecaSowing::totjog(board, player) - SecaSowing::totjog(board, 1 - player));
  }

  // Pits 0 and 1 hold at most one seed each and pit 2 at most two.
  static bool Casatraseirasfracos(const SecaGrid& board, int player);

  // The house heuristic for boards of 14 seeds or more; `difjog` is totjog(1) − totjog(0).
  static int ExtremeHouseValue(const SecaGrid& board, int difjog);
};

}  // namespace tabuleiro
