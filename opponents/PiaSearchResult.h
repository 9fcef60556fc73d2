#pragma once

#include <cstdint>

#include "opponents/SecaSearchResult.h"

namespace tabuleiro {

// What one Pia search found, for row 1 of the board it was given.
struct PiaSearchResult {
  bool searched = false;    // false when the level plays a random pit without searching
  int limite = 0;           // depth limit in plies
  int melhor = -1500;       // best root value (500 when only lines without a value were found)
  SecaColumns melhores;     // the root pits sharing the best value, ascending
  SecaColumns candidates;   // the non-empty pits of row 1, which the random move draws from
  std::uint64_t nodes = 0;  // simulated sowings
};

}  // namespace tabuleiro
