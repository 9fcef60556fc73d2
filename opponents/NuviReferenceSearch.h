#pragma once

#include <cstdint>
#include <vector>

#include "core/NuviSowing.h"
#include "opponents/NuviSearchRequest.h"

namespace tabuleiro {

// The Nuvi opponent's choice worked out step by step as the opponent's rules describe it, with
// their fields and their order of work: lists of owned pits, a board copy per node, the running
// balance of the line, the captures undone after each move. Too plain to be quick; it is the
// yardstick the fast search (NuviSearch) is checked against, by the tests and by
// `tabuleiro bench --verify`.
class NuviReferenceSearch {
 public:
  NuviSearchResult CallMax(const NuviSearchRequest& request);

 private:
  void MaxMini(int& max, int alfa);
  void MiniMax(int& mini, int beta);
  bool SiMoverPedras(int r);
  void come(int player);
  int totaldeumlado(int player) const;
  bool pertenceplayer(int r) const;

  NuviBoard clonevalores_{};
  int cloneboardSeeds_ = 0;
  std::vector<int> listpl1_, listpl2_;
  int melhor_ = -1500;
  std::vector<int> melhores_;
  int limite_ = 0;
  int prof_ = 0;
  int Total_ = 0;
  int sivez_ = 0;
  int at_ = 0;  // the pit the seed just went into
  int playercome_ = 0;
  int aicome_ = 0;
  std::uint64_t nodes_ = 0;
};

}  // namespace tabuleiro
