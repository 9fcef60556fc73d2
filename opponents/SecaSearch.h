#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "opponents/PackedPositionMap.h"
#include "opponents/SecaPits.h"
#include "opponents/SecaSearchRequest.h"
#include "opponents/SecaSearchResult.h"

namespace tabuleiro {

// The Seca opponent's move choice, made fast. It finds exactly what the step-by-step minimax of the
// opponent's rules finds (SecaReferenceSearch): the same best root value, the same set of best
// columns and so the same recorded value, for every position and level. That search's cut-offs
// only ever skip moves that cannot change a parent's choice, so its root values are the exact
// minimax values of its tree for every column that could tie for the best; any correct way of
// computing those values gives the same choice. This one uses full-window alpha-beta with null-window
// tests, a transposition table keyed by everything a subtree's value depends on, and move ordering
// learned from shallower searches of the same position.
//
// Its workers own their working memory (allocated once, when the search is made); one search runs
// at a time. With one worker it searches on the calling thread, column after column, and its node
// count is the bench's signature. With more, in a deep search (depth limit 10 or more) each root
// column goes to the next free worker (a thread each, kept between searches; the calling thread is
// one), the columns bound each other by the best value any of them is known to reach, and a worker
// with no column left takes replies of the others' deepest tests: the choice is the same as with
// one, only the node count varies from run to run. The learned values are looked up by packed key;
// the caller holds the learned table's lock for the whole search.
class SecaSearch {
 public:
  static constexpr int kMaxThreads = 6;  // one per root column

  explicit SecaSearch(int threads = 1);
  ~SecaSearch();
  SecaSearch(const SecaSearch&) = delete;
  SecaSearch& operator=(const SecaSearch&) = delete;

  // `learned`: the learned position values, or null for none.
  SecaSearchResult Search(const SecaSearchRequest& request, const PackedPositionMap* learned);

  // The opponent's choice whatever the learned values: this search while they are in the range the
  // game itself stores (where it is exact), otherwise the step-by-step search, whose "no value yet"
  // mark of 500 such values could reach.
  SecaSearchResult Choose(const SecaSearchRequest& request, const PackedPositionMap& learned);
  static bool ExactWith(const PackedPositionMap& learned);

  // The depth limit for a level (1 or 2), the moves played and the seeds on the live board.
  static int Limite(int nivel, int iteracoes, int totaloru);
  // The value recorded for a position whose best root value is `melhor`: the win bonus taken off,
  // clamped to ± the seeds on the live board.
  static int RecordedValue(int melhor, int totaloru);

 private:
  class Worker;
  class Helpers;
  int SplitSearch(const SecaSearchRequest& request, const PackedPositionMap* learned, const SecaPits& root,
                  int limite, SecaColumns& melhores, std::uint64_t& nodes);

  std::vector<std::unique_ptr<Worker>> workers_;
  std::unique_ptr<Helpers> helpers_;  // the threads beyond the calling one; destroyed first
};

}  // namespace tabuleiro
