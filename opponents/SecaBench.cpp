/*
 * Runs the Seca search over one fixed table of positions, either to time it or to check it.
 * Positions turns the table into search requests for a given level, and both RunBench and Verify
 * loop over those requests at levels 1 and 2. RunBench sums nodes and time and passes them to
 * PrintBenchSignature; Verify sets each answer beside that of the step-by-step search. Neither
 * keeps anything between calls, so they can be used in any order.
 */
#include "opponents/SecaBench.h"

#include <chrono>
#include <ostream>
#include <string>

#include "core/SecaSowing.h"
#include "opponents/BenchSignature.h"
#include "opponents/SecaPositionKey.h"
#include "opponents/SecaReferenceSearch.h"
#include "opponents/SecaSearch.h"

namespace tabuleiro {
namespace {

// In every entry of the table the seeds on the board and the two captured counts add up to 48, and
// a new entry should keep to that. The sixth, for example, has 17 in row 0, 19 in row 1 and 2 + 10
// captured. Adding, removing or editing an entry changes the node total, so totals from before and
// after can't be compared.
struct BenchPosition {
  SecaGrid board;  // row 0, then row 1 (the searching side)
  int numPedras[2];
  int iteracoes;
};

// Positions met in self-play: the opening, early and middle game (the hardest ones found for the
// deepest level among them), and endgames near the 25-seed mark.
const BenchPosition kPositions[] = {
    {{{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}, {0, 0}, 0},
    {{{4, 0, 5, 5, 5, 0}, {5, 1, 6, 6, 6, 5}}, {0, 0}, 3},
    {{{7, 2, 0, 7, 0, 2}, {7, 3, 2, 9, 8, 1}}, {0, 0}, 8},
    {{{0, 2, 5, 11, 3, 5}, {3, 7, 4, 0, 1, 4}}, {0, 3}, 14},
    {{{1, 2, 0, 12, 0, 7}, {5, 9, 1, 1, 1, 6}}, {0, 3}, 18},
    {{{3, 0, 7, 3, 3, 1}, {5, 4, 2, 5, 1, 2}}, {2, 10}, 19},
    {{{3, 2, 0, 7, 14, 1}, {4, 2, 1, 2, 4, 6}}, {2, 0}, 21},
    {{{4, 2, 1, 0, 5, 7}, {3, 2, 0, 7, 14, 1}}, {0, 2}, 22},
    {{{2, 12, 2, 2, 1, 0}, {2, 2, 1, 1, 3, 14}}, {2, 4}, 23},
    {{{4, 1, 2, 9, 0, 3}, {2, 5, 3, 2, 7, 8}}, {2, 0}, 25},
    {{{8, 3, 2, 2, 5, 0}, {3, 2, 5, 2, 7, 2}}, {7, 0}, 28},
    {{{1, 1, 3, 3, 7, 0}, {3, 4, 1, 11, 1, 4}}, {0, 9}, 33},
    {{{0, 3, 7, 10, 1, 8}, {0, 2, 2, 4, 3, 4}}, {2, 2}, 34},
    {{{2, 4, 3, 3, 3, 0}, {3, 6, 3, 1, 4, 3}}, {0, 13}, 41},
    {{{4, 0, 3, 7, 3, 0}, {6, 0, 5, 7, 5, 0}}, {5, 3}, 45},
    {{{0, 3, 4, 4, 2, 9}, {3, 6, 1, 1, 0, 2}}, {5, 8}, 53},
    {{{4, 2, 2, 1, 0, 0}, {1, 1, 1, 1, 1, 1}}, {29, 4}, 27},
    {{{0, 4, 2, 1, 0, 0}, {1, 2, 1, 0, 2, 2}}, {16, 17}, 91},
    {{{0, 1, 1, 1, 2, 1}, {0, 2, 0, 0, 1, 1}}, {21, 17}, 147},
    {{{0, 0, 1, 1, 1, 1}, {0, 1, 1, 1, 2, 1}}, {17, 21}, 148},
};

// Gives the whole position in one line, so a printed result can be traced back to its table entry:
// after the board, the sixth one reads "captured 2,10 moves 19".
std::string Describe(const SecaSearchRequest& position) {
  return SecaPositionKey::Text(position.saveNumOru) + " captured " + std::to_string(position.numPedras[0]) +
         "," + std::to_string(position.numPedras[1]) + " moves " + std::to_string(position.iteracoes);
}

std::string Columns(const SecaColumns& columns) {
  std::string text = "[";
  // Only the bracket is there before the first pit, so the size test puts commas between pits and
  // none in front: 2 and 5 give [2,5], an empty set gives [].
  for (int c : columns) text += (text.size() > 1 ? "," : "") + std::to_string(c);
  return text + "]";
}

}  // namespace

// Builds a new list on each call, so a caller may change its requests without touching the table.
// The boards, captures and move counts are the same for every level; only nivel differs.
std::vector<SecaSearchRequest> SecaBench::Positions(int nivel) {
  std::vector<SecaSearchRequest> positions;
  for (const BenchPosition& bench : kPositions) {
    SecaSearchRequest request;
    for (int p = 0; p < 2; ++p) {
      for (int k = 0; k < 6; ++k) request.saveNumOru[p][k] = bench.board[p][k];
    }
    request.numPedras[0] = bench.numPedras[0];
    request.numPedras[1] = bench.numPedras[1];
    request.iteracoes = bench.iteracoes;
    // Worked out from the request's own board, so it has to come after the loop that copies the
    // pits, and an edited table entry needs no second figure kept in step.
    request.totaloru = SecaSowing::Total(request.saveNumOru);
    request.nivel = nivel;
    positions.push_back(request);
  }
  return positions;
}

std::uint64_t SecaBench::RunBench(std::ostream& out) {
  SecaSearch search;
  std::uint64_t nodes = 0;
  std::chrono::steady_clock::duration spent{};
  // With 20 table entries, the two levels make 40 searches, all added into one node total and one
  // time. The printed index starts again at 1 for each level.
  for (int nivel = 1; nivel <= 2; ++nivel) {
    int index = 0;
    for (const SecaSearchRequest& position : Positions(nivel)) {
      const auto start = std::chrono::steady_clock::now();
      const SecaSearchResult result = search.Search(position, nullptr);
      // The clock is read before anything is printed, so the cost of formatting and output stays
      // out of the time. Each search is timed once, so a single line's milliseconds can vary
      // between runs while its node count is the steadier figure to compare.
      const auto took = std::chrono::steady_clock::now() - start;
      spent += took;
      nodes += result.nodes;
      out << "level " << nivel << " position " << ++index << " " << Describe(position) << ": limite "
          << result.limite << " melhor " << result.melhor << " melhores " << Columns(result.melhores)
          << " nodes " << result.nodes << " ms " << std::chrono::duration<double, std::milli>(took).count()
          << "\n";
    }
  }
  // The durations are summed in the clock's own ticks and turned into seconds only here, so no
  // rounding builds up over the searches.
  const double seconds = std::chrono::duration<double>(spent).count();
  PrintBenchSignature(out, nodes, seconds);
  return nodes;
}

bool SecaBench::Verify(std::ostream& out) {
  SecaSearch search;
  SecaReferenceSearch reference(nullptr);
  bool agree = true;
  for (int nivel = 1; nivel <= 2; ++nivel) {
    for (const SecaSearchRequest& position : Positions(nivel)) {
      const SecaSearchResult fast = search.Search(position, nullptr);
      const SecaSearchResult expected = reference.CallMax(position);
      // All four results must match, including the order of the pits in melhores if its comparison
      // is ordered. Nodes are not compared, so a search that does less work for the same answer
      // still passes.
      if (fast.melhor == expected.melhor && fast.melhores == expected.melhores &&
          fast.value == expected.value && fast.limite == expected.limite) {
        continue;
      }
      // Nothing sets this back to true, so one mismatch decides the result, yet the loops go on
      // and the remaining positions are still checked.
      agree = false;
      out << "level " << nivel << " " << Describe(position) << ": expected melhor " << expected.melhor << " "
          << Columns(expected.melhores) << ", found " << fast.melhor << " " << Columns(fast.melhores) << "\n";
    }
  }
  out << (agree ? "The search agrees with the step-by-step search on every position.\n"
                : "The search disagrees with the step-by-step search.\n");
  return agree;
}

}  // namespace tabuleiro
