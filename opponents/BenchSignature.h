#pragma once

#include <cstdint>
#include <ostream>

namespace tabuleiro {

// The last two lines of a bench run: the node count, which is the search's signature, and the rate.
inline void PrintBenchSignature(std::ostream& out, std::uint64_t nodes, double seconds) {
  out << "Nodes searched: " << nodes << "\n";
  out << "Nodes/second: "
      << static_cast<std::uint64_t>(seconds > 0 ? static_cast<double>(nodes) / seconds : 0) << "\n";
}

}  // namespace tabuleiro
