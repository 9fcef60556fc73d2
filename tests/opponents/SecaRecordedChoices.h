#pragma once

#include <span>

namespace tabuleiro::tests {

// A choice the Seca opponent made, recorded so that a faster search can be checked to make the
// same one: the position (row 1 to move) and what the search found.
struct SecaRecordedChoice {
  const char* board;  // the text key: row 0 pits 0..5, then row 1, each count followed by "_"
  int numPedras0;
  int numPedras1;
  int iteracoes;
  int nivel;
  int limite;
  int melhor;
  int value;
  const char* melhores;  // the best columns, ascending, one digit each
};

// Every hundredth position of 300 self-play games (SecaGamePositions(300, 8, ...)), at levels 2
// and 1, with the choices the search made on them when they were recorded.
std::span<const SecaRecordedChoice> SecaRecordedChoices();

}  // namespace tabuleiro::tests
