#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/SecaSowing.h"

namespace tabuleiro {

// Fixed sets of Pia positions (row 1 to move): the bench positions, from the opening to endgames
// with endless relays and empty rows, and the hardest positions met in level-2 matches. The total
// of simulated sowings is the search's signature.
class PiaBench {
 public:
  struct Position {
    SecaGrid board;
  };
  static const std::vector<Position>& BenchPositions();
  static const std::vector<Position>& HardPositions();

  // Searches every position at level 1 and level 2 on this thread, printing a line per search
  // with the time of the fast search and of the step-by-step one, then the median and worst time
  // per level-2 search of each set, "Nodes searched: N" and the nodes per second. Returns N.
  static std::uint64_t RunBench(std::ostream& out);

  // Checks the fast search against the step-by-step one on every position at both levels,
  // printing each disagreement. True when they all agree.
  static bool Verify(std::ostream& out);
};

}  // namespace tabuleiro
