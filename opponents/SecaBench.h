#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "opponents/SecaSearchRequest.h"

namespace tabuleiro {

// A fixed set of Seca positions, from the opening to the endgame, searched by the opponent at a level.
// The total of simulated moves is the search's signature: a change to the search that changes it
// changes what the search does, not only how fast.
class SecaBench {
 public:
  static std::vector<SecaSearchRequest> Positions(int nivel);

  // Searches every position at level 1 and then at level 2 on this thread, printing a line per
  // search, then "Nodes searched: N" and the nodes per second. Returns N.
  static std::uint64_t RunBench(std::ostream& out);

  // Checks the fast search against the step-by-step one on every position at both levels,
  // printing each disagreement. True when they all agree.
  static bool Verify(std::ostream& out);
};

}  // namespace tabuleiro
