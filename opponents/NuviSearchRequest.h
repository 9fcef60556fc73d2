#pragma once

#include <cstdint>

#include "core/NuviSowing.h"

namespace tabuleiro {

// The position as the Nuvi opponent's search sees it when it starts: the scratch board, the
// seeds still in play in this round and the pit ownership; player 1 (the computer) to move.
struct NuviSearchRequest {
  NuviBoard clonevalores{};
  int cloneboardSeeds = 48;
  int conquista = 6;  // pits of player 0, in the share-out order
  int limite = 10;    // depth limit in plies

  // 4 plies for the amateur level ("gLevel" 1), 10 for any other.
  static int LimiteFor(int gLevel) { return gLevel == 1 ? 4 : 10; }
};

// Ring indexes in the order they were added (at most twelve).
struct NuviRings {
  int count = 0;
  int ring[12]{};

  void Clear() { count = 0; }
  void Add(int r) { ring[count++] = r; }
  const int* begin() const { return ring; }
  const int* end() const { return ring + count; }
  bool operator==(const NuviRings& other) const {
    for (int i = 0; i < count; ++i)
      if (i >= other.count || ring[i] != other.ring[i]) return false;
    return count == other.count;
  }
};

// What one search found.
struct NuviSearchResult {
  int limite = 0;
  int melhor = -1500;       // best root value
  NuviRings melhores;       // the root moves kept for the random choice, in the order appended
  std::uint64_t nodes = 0;  // simulated moves
};

}  // namespace tabuleiro
