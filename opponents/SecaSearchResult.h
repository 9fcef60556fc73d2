#pragma once

#include <cstdint>

namespace tabuleiro {

// Up to six pit columns of one row, in the order they were added.
struct SecaColumns {
  int count = 0;
  int column[6]{};

  void Add(int c) { column[count++] = c; }
  const int* begin() const { return column; }
  const int* end() const { return column + count; }
  bool operator==(const SecaColumns& other) const {
    for (int i = 0; i < count; ++i) {
      if (i >= other.count || column[i] != other.column[i]) return false;
    }
    return count == other.count;
  }
};

// What one search found.
struct SecaSearchResult {
  bool searched = false;    // false when the level plays a random pit without searching
  int limite = 0;           // depth limit in plies
  int melhor = -500;        // best root value
  SecaColumns melhores;     // the root columns sharing the best value, ascending
  int value = 0;            // the position's value as recorded: melhor without the win bonus, clamped
  SecaColumns candidates;   // the columns the random move draws from, ascending
  std::uint64_t nodes = 0;  // simulated moves
};

}  // namespace tabuleiro
