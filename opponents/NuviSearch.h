#pragma once

#include <cstdint>

#include "opponents/NuviSearchRequest.h"

namespace tabuleiro {

// The Nuvi opponent's search, made quick without changing a single choice: the same moves in the
// same order, the same cut-offs, the same values, checked against NuviReferenceSearch. The board
// is a fixed array of bytes copied once per node, ownership a bit mask, and nothing is allocated.
class NuviSearch {
 public:
  NuviSearchResult Search(const NuviSearchRequest& request);

 private:
  using Board = std::int8_t[12];

  int MaxMini(int max, int alfa, int prof, int total);
  int MiniMax(int mini, int beta, int prof, int total);
  // The simulated move of `mover` from `ring` on board_: false when it would lift a 191st time.
  // Adds the move's captures to captured[0] and captured[1].
  bool Play(int ring, int mover, int (&captured)[2]);
  bool SideEmpty(int player) const;

  Board board_{};
  int seedsInPlay_ = 0;
  std::uint16_t player0_ = 0;  // bit r: player 0 owns ring r
  int order_[2][12]{};         // each player's pits in the share-out order
  int owned_[2]{};
  int limite_ = 0;
  int melhor_ = -1500;
  NuviRings melhores_;
  std::uint64_t nodes_ = 0;
};

}  // namespace tabuleiro
