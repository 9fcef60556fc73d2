#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/SecaSowing.h"
#include "opponents/SecaSearchRequest.h"
#include "opponents/SecaSearchResult.h"

namespace tabuleiro {

// The Seca opponent's choice worked out step by step as the opponent's rules describe it: plain
// minimax with the one-level cut-offs, the text keys, no shortcuts. Far too slow to play with; it
// is the yardstick the fast search (SecaSearch) is checked against, by the tests and by
// `tabuleiro bench --verify`.
class SecaReferenceSearch {
 public:
  // The learned values by text key; null for none.
  explicit SecaReferenceSearch(const std::map<std::string, int>* transpositiontable)
      : transpositiontable_(transpositiontable) {}

  SecaSearchResult CallMax(const SecaSearchRequest& request);

 private:
  void MaxMini(int& max, int alfa);
  void MiniMax(int& mini, int beta);
  void Play(int campo, int player);
  int HeuristicValue();
  int GetCaseValue() const;
  bool BothFarFromWinning() const;
  SecaColumns JogadaAleatoriaCandidates() const;

  const std::map<std::string, int>* transpositiontable_;
  SecaGrid saveNumOru_{};
  SecaCaptures captures_;
  int numPedras_[2]{};
  int prof_ = 0;
  int limite_ = 0;
  int Total_ = 0;
  int toteu_ = 0;
  int totele_ = 0;
  int melhor_ = -500;
  std::vector<int> melhores_;
  std::uint64_t nodes_ = 0;
};

}  // namespace tabuleiro
