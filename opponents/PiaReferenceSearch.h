#pragma once

#include <cstdint>
#include <vector>

#include "core/SecaSowing.h"
#include "opponents/PiaSearchResult.h"

namespace tabuleiro {

// The Pia opponent's choice worked out step by step as the opponent's rules describe it: the
// class-wide running values, the lists rebuilt at every node, sowing seed by seed, no shortcuts.
// It shares no code with the fast search (PiaSearch) it is the yardstick for.
class PiaReferenceSearch {
 public:
  // `board`: row 1 is the searching side. `nivel` 0 plays at random (candidates only).
  PiaSearchResult JogadaAI(const SecaGrid& board, int nivel);

 private:
  void VerifiCamposNotNull();
  void MaxMini(int& max, int alfa);
  void MiniMax(int& mini, int beta);
  void Iteracao();
  void SiMoverPedras(int idCampo, int idPlayer);
  int SeComeu();

  int saveNumOru_[2][6]{};
  std::vector<int> listpl1_;
  std::vector<int> listpl2_;
  int sivez_ = 0;
  int melhor_ = -1500;
  std::vector<int> melhores_;
  int limite_ = 0;
  int prof_ = 0;
  int iteracoes_ = 0;
  int Total_ = 0;
  int pl_ = 0;
  int cmp_ = 0;
  std::uint64_t simul_ = 0;
};

}  // namespace tabuleiro
