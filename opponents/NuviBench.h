#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "opponents/NuviSearchRequest.h"

namespace tabuleiro {

// Nuvi positions for the opponent's benchmark and checks: a fixed set, and positions met in games
// played out with the live rules.
class NuviBench {
 public:
  static std::vector<NuviSearchRequest> Positions(int limite);

  // A round position searched at `limite` plies, all the board's seeds in play.
  static NuviSearchRequest Request(const NuviBoard& board, int conquista, int limite);

  // Positions met by the computer (row 1, to move) in `games` whole matches over rounds, played by
  // the search at 4 plies with one move in four drawn at random, from a fixed random seed.
  static std::vector<NuviSearchRequest> GamePositions(int games, std::uint32_t seed, int limite);

  // Searches the fixed positions and then the hardest game positions at 4 and 10 plies on this
  // thread, a line per search, then the time per move (median, worst) of the step-by-step and the
  // fast search and "Nodes searched: N", the fast search's signature. Returns N.
  static std::uint64_t RunBench(std::ostream& out);

  // Checks the fast search against the step-by-step one on the fixed positions and on game
  // positions, printing each disagreement. True when they all agree.
  static bool Verify(std::ostream& out);
};

}  // namespace tabuleiro
