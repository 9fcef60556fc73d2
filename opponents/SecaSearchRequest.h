#pragma once

#include "core/SecaSowing.h"

namespace tabuleiro {

// The position as the Seca opponent's search sees it when it starts.
struct SecaSearchRequest {
  SecaGrid saveNumOru{};  // the scratch board; row 1 is the searching side
  int numPedras[2]{};     // seeds captured so far by row 0 and row 1
  int iteracoes = 0;      // moves played in the match
  int totaloru = 0;       // seeds on the live board
  int nivel = 0;          // playing level (0 plays at random)
};

}  // namespace tabuleiro
