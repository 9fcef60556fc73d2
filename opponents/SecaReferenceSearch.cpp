/*
 * Finds the best columns for row 1 by a depth-limited minimax over one shared grid. CallMax loads
 * the request and resets the balances; then MaxMini (row 1) and MiniMax (row 0) call each other,
 * playing a column, valuing what follows and putting the grid and balances back before the next
 * one. Values count in favour of row 1, so captures by row 0 are subtracted. 500 marks a value not
 * found yet, and -500 a position without a learned value.
 */
#include "opponents/SecaReferenceSearch.h"

#include <algorithm>
#include <cstring>

#include "opponents/SecaHeuristics.h"
#include "opponents/SecaPositionKey.h"

namespace tabuleiro {

SecaSearchResult SecaReferenceSearch::CallMax(const SecaSearchRequest& request) {
  std::memcpy(saveNumOru_, request.saveNumOru, sizeof saveNumOru_);
  numPedras_[0] = request.numPedras[0];
  numPedras_[1] = request.numPedras[1];
  nodes_ = 0;

  SecaSearchResult result;
  if (request.nivel != 1 && request.nivel != 2) {
    result.candidates = JogadaAleatoriaCandidates();
    return result;
  }
  const int a = request.nivel == 1 ? 0 : 6;
  const int T = request.totaloru;
  // Later tests override earlier ones: nivel 2 with 20 iteracoes and totaloru 9 goes from 12 to 14
  // to 16.
  limite_ = request.iteracoes <= 18 ? 4 + a : 6 + a;
  if (request.iteracoes > 18 && T <= 15) limite_ = 8 + a;
  if (request.iteracoes > 18 && T <= 10) limite_ = 10 + a;

  melhor_ = -500;
  melhores_.clear();
  prof_ = 0;
  Total_ = toteu_ = totele_ = 0;
  int max = 500;
  MaxMini(max, 500);

  int m = melhor_;
  if (m != 0) {
    // Takes out the win bonus of 100 that HeuristicValue adds, so 103 becomes 3 before the clamp.
    if (m >= 48) m -= 100;
    if (m <= -48) m += 100;
    m = std::clamp(m, -T, T);
  }
  result.searched = true;
  result.limite = limite_;
  result.melhor = melhor_;
  for (int c : melhores_) result.melhores.Add(c);
  result.value = m;
  result.candidates = JogadaAleatoriaCandidates();
  result.nodes = nodes_;
  return result;
}

// The same captures_ is handed to every move, so callers read it before going deeper.
void SecaReferenceSearch::Play(int campo, int player) {
  ++nodes_;
  SecaSowing::SiMoverPedras(saveNumOru_, campo, player, player, captures_);
}

void SecaReferenceSearch::MaxMini(int& max, int alfa) {
  ++prof_;
  SecaGrid copy;
  std::memcpy(copy, saveNumOru_, sizeof copy);
  for (int c = 0; c < 6; ++c) {
    if (saveNumOru_[1][c] == 0) continue;
    // A node already worth alfa cannot lower the parent's minimum, so its other columns are
    // skipped.
    if (max != 500 && max >= alfa) break;
    int v = 500;
    const int savedTotal = Total_;
    const int savedToteu = toteu_;
    Play(c, 1);
    if (SecaSowing::siCampoVazio(saveNumOru_, 0)) {
      const int x = SecaSowing::siFogoFalso(saveNumOru_, 0) != 0
                        ? -180
                        : captures_.eucomi + SecaSowing::Total(saveNumOru_);
      Total_ += x;
      v = Total_;
    } else {
      const int x = captures_.eucomi;
      toteu_ += x;
      Total_ += x;
      MiniMax(v, max);
    }
    if (max == 500 || v > max) max = v;
    if (prof_ == 1) {
      if (v > melhor_) {
        melhor_ = v;
        melhores_.assign(1, c);
      } else if (v == melhor_) {
        melhores_.push_back(c);
      }
    }
    std::memcpy(saveNumOru_, copy, sizeof copy);
    Total_ = savedTotal;
    toteu_ = savedToteu;
  }
  --prof_;
}

void SecaReferenceSearch::MiniMax(int& mini, int beta) {
  ++prof_;
  SecaGrid copy;
  std::memcpy(copy, saveNumOru_, sizeof copy);
  for (int c = 0; c < 6; ++c) {
    if (saveNumOru_[0][c] == 0) continue;
    if (prof_ == 2) {
      // Cuts only strictly below melhor_: stopping at a tie would list a column that a later reply
      // makes worse, as when melhor_ is 3 and the replies give 3, then 1.
      if (mini < melhor_) break;
    } else if (beta != 500 && mini <= beta) {
      break;
    }
    int v = 500;
    const int savedTotal = Total_;
    const int savedTotele = totele_;
    Play(c, 0);
    if (SecaSowing::siCampoVazio(saveNumOru_, 1)) {
      int x;
      if (SecaSowing::siFogoFalso(saveNumOru_, 1) != 0) {
        x = 180;
      } else {
        x = -(captures_.elecomeu + SecaSowing::Total(saveNumOru_));
        totele_ += x;
      }
      Total_ += x;
      v = Total_;
    } else {
      const int x = -captures_.elecomeu;
      Total_ += x;
      totele_ += x;
      if (prof_ < limite_) {
        // MiniMax runs at even depths, so a learned value can replace the subtree at 2 and 4. It
        // is relative to the position, hence Total_ is added.
        const int cv = prof_ >= 2 && prof_ <= 4 && BothFarFromWinning() ? GetCaseValue() : -500;
        if (cv != -500) {
          v = cv + Total_;
        } else {
          MaxMini(v, mini);
        }
      } else {
        v = HeuristicValue();
      }
    }
    if (mini == 500 || v < mini) mini = v;
    std::memcpy(saveNumOru_, copy, sizeof copy);
    Total_ = savedTotal;
    totele_ = savedTotele;
  }
  --prof_;
}

bool SecaReferenceSearch::BothFarFromWinning() const {
  // Subtracting totele_ adds what row 0 took: 15 with totele_ at -5 makes 20, and the look-up is
  // skipped.
  return numPedras_[0] - totele_ < 20 && numPedras_[1] + toteu_ < 20;
}

int SecaReferenceSearch::GetCaseValue() const {
  if (transpositiontable_ == nullptr) return -500;
  const auto found = transpositiontable_->find(SecaPositionKey::Text(saveNumOru_));
  return found == transpositiontable_->end() ? -500 : found->second;
}

int SecaReferenceSearch::HeuristicValue() {
  const int cv = GetCaseValue();
  const int n = SecaSowing::Total(saveNumOru_);
  int v;
  if (cv != -500) {
    v = Total_ + cv;
  } else {
    v = Total_;
    const int d = SecaSowing::totjog(saveNumOru_, 1) - SecaSowing::totjog(saveNumOru_, 0);
    if (n <= 10) {
      v += SecaHeuristics::CorriOruValue(SecaSowing::totaldeumlado(saveNumOru_, 1),
                                         SecaSowing::totaldeumlado(saveNumOru_, 0), d);
    }
    if (n >= 14) v += SecaHeuristics::ExtremeHouseValue(saveNumOru_, d);
  }
  // The bonus needs 25 to be crossed along this line: 22 with toteu_ at 3 earns it, while a side
  // that started at 25 gets none.
  if (numPedras_[1] <= 24 && numPedras_[1] + toteu_ >= 25) v += 100;
  if (numPedras_[0] <= 24 && numPedras_[0] - totele_ >= 25) v -= 100;
  return v;
}

SecaColumns SecaReferenceSearch::JogadaAleatoriaCandidates() const {
  SecaColumns candidates;
  const bool rowZeroEmpty = SecaSowing::siCampoVazio(saveNumOru_, 0);
  for (int c = 0; c < 6; ++c) {
    // MaxMini does not apply the Ondefica condition, so it may search columns that are not
    // candidates.
    if (rowZeroEmpty ? SecaSowing::Ondefica(saveNumOru_, c, 1) >= 0 : saveNumOru_[1][c] > 0) {
      candidates.Add(c);
    }
  }
  return candidates;
}

}  // namespace tabuleiro
