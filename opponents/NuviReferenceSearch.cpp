/*
 * Chooses side 1's move with two methods that call each other, MaxMini for side 1 and MiniMax for
 * side 0, on one shared board. For each move SiMoverPedras sows and captures, the balance goes
 * into Total_, the reply is searched, and board, seed count and balance are put back before the
 * next move. prof_ counts the depth, up on entry and down on exit. NuviSearch follows the same
 * rules, so a change of rule in one has to be made in the other for NuviBench::Verify to agree.
 */
#include "opponents/NuviReferenceSearch.h"

#include <algorithm>

namespace tabuleiro {
namespace {
constexpr int kNone = 500;  // no value found yet
// Sowing on from pit to pit could go on without end; a move needing more lifts than this is given
// up.
constexpr int kLiftLimit = 190;
}  // namespace

NuviSearchResult NuviReferenceSearch::CallMax(const NuviSearchRequest& request) {
  const NuviOwnership ownership(request.conquista);
  listpl1_ = ownership.Pits(0);
  listpl2_ = ownership.Pits(1);
  clonevalores_ = request.clonevalores;
  cloneboardSeeds_ = request.cloneboardSeeds;
  limite_ = request.limite;
  melhor_ = -1500;
  melhores_.clear();
  prof_ = 0;
  Total_ = 0;
  nodes_ = 0;
  int max = kNone;
  // The value left in max is not used: the root's results gather in melhor_ and melhores_ at depth
  // 1.
  MaxMini(max, kNone);

  NuviSearchResult result;
  result.limite = limite_;
  result.melhor = melhor_;
  for (int r : melhores_) result.melhores.Add(r);
  result.nodes = nodes_;
  return result;
}

bool NuviReferenceSearch::pertenceplayer(int r) const {
  return std::find(listpl1_.begin(), listpl1_.end(), r) != listpl1_.end();
}

int NuviReferenceSearch::totaldeumlado(int player) const {
  int total = 0;
  for (int r = 0; r < 12; ++r)
    if (pertenceplayer(r) == (player == 0)) total += clonevalores_[r];
  return total;
}

void NuviReferenceSearch::MaxMini(int& max, int alfa) {
  ++prof_;
  const NuviBoard copy = clonevalores_;
  for (int r : listpl2_) {
    // The board is restored after each move, so this pass happens on the first turn of the loop or
    // not at all. Side 0 then plays one ply deeper on this node's own max and alfa.
    if (totaldeumlado(1) == 0) {
      if (prof_ < limite_) MiniMax(max, alfa);
      break;
    }
    if (clonevalores_[r] == 0) continue;
    if (max != kNone && max >= alfa) break;
    int v = kNone;
    sivez_ = 1;
    aicome_ = playercome_ = 0;
    const int seedsBefore = cloneboardSeeds_;
    if (!SiMoverPedras(r)) {
      // The move stopped midway, so board and count return to their saved state and the pit gets
      // no value.
      clonevalores_ = copy;
      cloneboardSeeds_ = seedsBefore;
      continue;
    }
    // This move's own captures: deeper moves overwrite aicome and playercome.
    const int ai = aicome_, player = playercome_;
    const int d = ai - player;
    Total_ += d;
    if (prof_ < limite_ && cloneboardSeeds_ > 0) {
      MiniMax(v, max);
    } else {
      v = Total_;
    }
    if (max == kNone || v > max) max = v;
    clonevalores_ = copy;
    if (prof_ == 1) {
      // Only a higher value starts the list anew, so of equal values the first stays: 4, 8, 8
      // keeps the second move.
      if (v > melhor_) {
        melhor_ = v;
        melhores_.assign(1, r);
      } else if (v == melhor_ - 1) {
        melhores_.push_back(r);
      }
    }
    Total_ -= d;
    cloneboardSeeds_ += ai + player;
  }
  --prof_;
}

void NuviReferenceSearch::MiniMax(int& mini, int beta) {
  ++prof_;
  const NuviBoard copy = clonevalores_;
  for (int r : listpl1_) {
    if (totaldeumlado(0) == 0) {
      if (prof_ < limite_) MaxMini(mini, beta);
      break;
    }
    if (clonevalores_[r] == 0) continue;
    // At depth 2 the bound is the best root value, and a tie does not cut: with melhor_ at 8, a
    // mini of 8 goes on and 4 stops. Deeper down a tie is enough.
    if (prof_ == 2 ? mini < melhor_ : beta != kNone && mini <= beta) break;
    int v = kNone;
    sivez_ = 0;
    aicome_ = playercome_ = 0;
    const int seedsBefore = cloneboardSeeds_;
    if (!SiMoverPedras(r)) {
      clonevalores_ = copy;
      cloneboardSeeds_ = seedsBefore;
      continue;
    }
    const int ai = aicome_, player = playercome_;
    const int d = ai - player;
    Total_ += d;
    if (prof_ < limite_ && cloneboardSeeds_ > 0) {
      MaxMini(v, mini);
    } else {
      v = Total_;
    }
    if (mini == kNone || v < mini) mini = v;
    clonevalores_ = copy;
    Total_ -= d;
    // This restores the count exactly, as come takes off what it credits: with 8 in play, one
    // capture credits 8 and leaves 0.
    cloneboardSeeds_ += ai + player;
  }
  --prof_;
}

bool NuviReferenceSearch::SiMoverPedras(int r) {
  ++nodes_;
  int lifts = 0;
  at_ = r;
  while (true) {
    if (++lifts > kLiftLimit) return false;
    int hand = clonevalores_[at_];
    clonevalores_[at_] = 0;
    while (hand > 0) {
      at_ = (at_ + 1) % 12;
      ++clonevalores_[at_];
      --hand;
      if (hand > 0) {
        // Four made on the way go to the pit's owner, whoever is sowing; four made by the last
        // seed go to the mover.
        if (clonevalores_[at_] == 4) come(pertenceplayer(at_) ? 0 : 1);
        continue;
      }
      if (clonevalores_[at_] == 4) {
        come(sivez_);
        return true;
      }
      // A last seed in an empty pit ends the move. Otherwise the outer loop lifts that pit: a last
      // seed making 3 in pit 2 sows on into 3, 4 and 5.
      if (clonevalores_[at_] == 1) return true;
    }
  }
}

void NuviReferenceSearch::come(int player) {
  clonevalores_[at_] = 0;
  (player == 1 ? aicome_ : playercome_) += 4;
  cloneboardSeeds_ -= 4;
  if (cloneboardSeeds_ == 4) {
    // The round ends in the simulation: the same player gets the last four.
    cloneboardSeeds_ = 0;
    clonevalores_.fill(0);
    (player == 1 ? aicome_ : playercome_) += 4;
  }
}

}  // namespace tabuleiro
