/*
 * Searches by playing every move on one shared board. MaxMini (row 1) and MiniMax (row 0) call
 * each other; each move is sown by Iteracao, captured by SeComeu and added to or taken from
 * Total_, and both board and total are put back before the next pit is tried. JogadaAI resets the
 * running values first, so one object can serve many searches.
 */
#include "opponents/PiaReferenceSearch.h"

namespace tabuleiro {

PiaSearchResult PiaReferenceSearch::JogadaAI(const SecaGrid& board, int nivel) {
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < 6; ++k) saveNumOru_[p][k] = board[p][k];
  VerifiCamposNotNull();
  simul_ = 0;
  PiaSearchResult result;
  // Filled before the level 0 return, so a random move still has its pits.
  for (int c : listpl2_) result.candidates.Add(c);
  if (nivel == 0) return result;
  // Both limits are even, so the last ply is a MiniMax one, the only place where Total_ becomes a
  // value.
  limite_ = nivel == 1 ? 2 : 8;
  melhor_ = -1500;
  melhores_.clear();
  prof_ = 0;
  Total_ = 0;
  int max = 500;
  MaxMini(max, 500);
  result.searched = true;
  result.limite = limite_;
  result.melhor = melhor_;
  for (int c : melhores_) result.melhores.Add(c);
  result.nodes = simul_;
  return result;
}

void PiaReferenceSearch::VerifiCamposNotNull() {
  listpl1_.clear();
  listpl2_.clear();
  for (int k = 0; k < 6; ++k) {
    if (saveNumOru_[0][k] > 0) listpl1_.push_back(k);
    if (saveNumOru_[1][k] > 0) listpl2_.push_back(k);
  }
}

void PiaReferenceSearch::MaxMini(int& max, int alfa) {
  ++prof_;
  int copy[2][6];
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < 6; ++k) copy[p][k] = saveNumOru_[p][k];
  VerifiCamposNotNull();
  // A copy, because deeper nodes rebuild listpl2_ while this loop runs.
  const std::vector<int> pits = listpl2_;
  for (int c : pits) {
    if (max != 500 && max >= alfa) break;
    int v = 500;
    sivez_ = 1;
    cmp_ = c;
    pl_ = 1;
    Iteracao();
    const int b = SeComeu();
    Total_ += b;
    if (prof_ < limite_) MiniMax(v, max);
    // 500 means no value yet, but a reply node without pits also hands it back. The next pit then
    // replaces it even with less: 500 followed by 3 leaves max at 3, while melhor_ at the root
    // stays 500.
    if (max == 500 || v > max) max = v;
    for (int p = 0; p < 2; ++p)
      for (int k = 0; k < 6; ++k) saveNumOru_[p][k] = copy[p][k];
    listpl2_ = pits;
    if (prof_ == 1) {
      if (v > melhor_) {
        melhor_ = v;
        melhores_.clear();
        melhores_.push_back(c);
      } else if (v == melhor_) {
        melhores_.push_back(c);
      }
    }
    Total_ -= b;
  }
  --prof_;
}

void PiaReferenceSearch::MiniMax(int& mini, int beta) {
  ++prof_;
  int copy[2][6];
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < 6; ++k) copy[p][k] = saveNumOru_[p][k];
  VerifiCamposNotNull();
  const std::vector<int> pits = listpl1_;
  for (int c : pits) {
    if (prof_ == 2) {
      // Strict, since a tie may still fall: with melhor_ 4 and mini 4, a later reply worth 2 keeps
      // this root pit out of melhores_.
      if (mini < melhor_) break;
    } else if (beta != 500 && mini <= beta) {
      break;
    }
    int v = 500;
    sivez_ = 0;
    pl_ = 0;
    cmp_ = c;
    Iteracao();
    const int b = SeComeu();
    Total_ -= b;
    if (prof_ < limite_) {
      MaxMini(v, mini);
    } else {
      // Must be read before the capture is given back to Total_ below.
      v = Total_;
    }
    if (mini == 500 || v < mini) mini = v;
    for (int p = 0; p < 2; ++p)
      for (int k = 0; k < 6; ++k) saveNumOru_[p][k] = copy[p][k];
    listpl1_ = pits;
    Total_ += b;
  }
  --prof_;
}

void PiaReferenceSearch::Iteracao() {
  iteracoes_ = 0;
  while (true) {
    ++iteracoes_;
    // Sowing leaves pl_ and cmp_ on the last pit, where the next relay starts and where SeComeu
    // looks.
    SiMoverPedras(cmp_, pl_);
    if (saveNumOru_[pl_][cmp_] < 2 || iteracoes_ >= 50) break;
  }
}

void PiaReferenceSearch::SiMoverPedras(int idCampo, int idPlayer) {
  ++simul_;
  int n = saveNumOru_[idPlayer][idCampo];
  saveNumOru_[idPlayer][idCampo] = 0;
  pl_ = idPlayer;
  cmp_ = idCampo;
  while (n > 0) {
    // Past pit 5 the sowing enters the other row at pit 0: 3 seeds from row 1 pit 4 land in row 1
    // pit 5 and row 0 pits 0 and 1.
    if (cmp_ == 5) {
      cmp_ = 0;
      pl_ = 1 - pl_;
    } else {
      ++cmp_;
    }
    ++saveNumOru_[pl_][cmp_];
    --n;
  }
}

int PiaReferenceSearch::SeComeu() {
  const int fl = 1 - pl_;
  const int fc = 5 - cmp_;
  if (saveNumOru_[fl][fc] == 0 || pl_ != sivez_) return 0;
  // The 1 is the last seed sown: landing in pit 1 opposite a pit 4 that holds 3 takes 4.
  const int taken = saveNumOru_[fl][fc] + 1;
  saveNumOru_[fl][fc] = 0;
  saveNumOru_[pl_][cmp_] = 0;
  return taken;
}

}  // namespace tabuleiro
