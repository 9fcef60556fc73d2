/*
 * Finds side 1's move by a depth-limited alpha-beta search over a board of 12 small integers.
 * Search loads the request into members and starts MaxMini at depth 1; MaxMini and MiniMax then
 * call each other, handing depth and balance down as arguments. The board, the seed count and the
 * best root value are shared: Play alters the first two and its caller restores them. One object
 * can therefore run only one search at a time.
 */
#include "opponents/NuviSearch.h"

#include <cstring>

namespace tabuleiro {
namespace {
// With 48 seeds a balance stays between -48 and 48, so 500 cannot be mistaken for one, and as a
// bound it never cuts.
constexpr int kNone = 500;  // no value found yet
constexpr int kLiftLimit = 190;
constexpr int kNext[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
}  // namespace

NuviSearchResult NuviSearch::Search(const NuviSearchRequest& request) {
  const NuviOwnership ownership(request.conquista);
  player0_ = ownership.Player0Mask();
  owned_[0] = owned_[1] = 0;
  // Each side's pits are tried in this order, which settles ties at the root, where the first of
  // equal moves is kept.
  for (int ring : NuviOwnership::kOrder) {
    const int owner = ownership.Owner(ring);
    order_[owner][owned_[owner]++] = ring;
  }
  for (int r = 0; r < 12; ++r) board_[r] = static_cast<std::int8_t>(request.clonevalores[r]);
  seedsInPlay_ = request.cloneboardSeeds;
  limite_ = request.limite;
  melhor_ = -1500;
  melhores_.Clear();
  nodes_ = 0;
  MaxMini(kNone, kNone, 1, 0);

  NuviSearchResult result;
  result.limite = limite_;
  result.melhor = melhor_;
  result.melhores = melhores_;
  result.nodes = nodes_;
  return result;
}

bool NuviSearch::SideEmpty(int player) const {
  for (int i = 0; i < owned_[player]; ++i)
    if (board_[order_[player][i]] != 0) return false;
  return true;
}

// Side 1 to move at depth `prof`, with the line's balance `total`; returns the running maximum.
int NuviSearch::MaxMini(int max, int alfa, int prof, int total) {
  // A side that owns no pits does not pass: its loop runs zero times and max comes back unchanged,
  // as in the step-by-step search.
  if (owned_[1] > 0 && SideEmpty(1)) {
    // Side 1 passes: side 0 moves again, on this node's running value.
    return prof < limite_ ? MiniMax(max, alfa, prof + 1, total) : max;
  }
  Board copy;
  std::memcpy(copy, board_, sizeof copy);
  const int seedsBefore = seedsInPlay_;
  for (int i = 0; i < owned_[1]; ++i) {
    const int r = order_[1][i];
    if (board_[r] == 0) continue;
    if (max != kNone && max >= alfa) break;
    int captured[2] = {0, 0};
    const bool played = Play(r, 1, captured);
    int v = kNone;
    if (played) {
      const int t = total + captured[1] - captured[0];
      // The balance stands as the value at the depth limit or once no seeds are in play: total 4
      // with 8 captured by side 1 and 4 by side 0 gives 8.
      v = prof < limite_ && seedsInPlay_ > 0 ? MiniMax(kNone, max, prof + 1, t) : t;
      if (max == kNone || v > max) max = v;
    }
    std::memcpy(board_, copy, sizeof copy);
    seedsInPlay_ = seedsBefore;
    // Tested only after the restore, because a move that was given up has already shifted seeds.
    if (!played) continue;
    if (prof == 1) {
      if (v > melhor_) {
        melhor_ = v;
        melhores_.Clear();
        melhores_.Add(r);
      } else if (v == melhor_ - 1) {
        melhores_.Add(r);
      }
    }
  }
  return max;
}

// Side 0 to move; returns the running minimum.
int NuviSearch::MiniMax(int mini, int beta, int prof, int total) {
  if (owned_[0] > 0 && SideEmpty(0)) return prof < limite_ ? MaxMini(mini, beta, prof + 1, total) : mini;
  Board copy;
  std::memcpy(copy, board_, sizeof copy);
  const int seedsBefore = seedsInPlay_;
  for (int i = 0; i < owned_[0]; ++i) {
    const int r = order_[0][i];
    if (board_[r] == 0) continue;
    // Depth 2 compares with the best root move so far and needs a strictly lower value to stop, so
    // a reply that only ties is searched on.
    if (prof == 2 ? mini < melhor_ : beta != kNone && mini <= beta) break;
    int captured[2] = {0, 0};
    const bool played = Play(r, 0, captured);
    if (played) {
      const int t = total + captured[1] - captured[0];
      const int v = prof < limite_ && seedsInPlay_ > 0 ? MaxMini(kNone, mini, prof + 1, t) : t;
      if (mini == kNone || v < mini) mini = v;
    }
    std::memcpy(board_, copy, sizeof copy);
    seedsInPlay_ = seedsBefore;
  }
  return mini;
}

// Sows from ring until the last seed captures or lands in an empty pit, adding captures by player
// to captured. False means the lift limit was reached; the board is then left half played for the
// caller to restore.
bool NuviSearch::Play(int ring, int mover, int (&captured)[2]) {
  ++nodes_;
  int at = ring;
  for (int lifts = 1; lifts <= kLiftLimit; ++lifts) {
    int hand = board_[at];
    board_[at] = 0;
    while (true) {
      at = kNext[at];
      const int now = ++board_[at];
      if (--hand > 0) {
        if (now == 4) {
          const int owner = (player0_ >> at) & 1u ? 0 : 1;
          board_[at] = 0;
          captured[owner] += 4;
          if ((seedsInPlay_ -= 4) == 4) {
            // The round is over: the capturer gets the last four, the rest is only laid down.
            seedsInPlay_ = 0;
            captured[owner] += 4;
            // At most four seeds are still in hand here, so on the cleared board the last one
            // lands in an empty pit and ends the move.
            std::memset(board_, 0, sizeof board_);
          }
        }
        continue;
      }
      if (now == 4) {
        board_[at] = 0;
        captured[mover] += 4;
        if ((seedsInPlay_ -= 4) == 4) {
          // No clearing is needed here: with no seeds in play the callers search no deeper and
          // restore the board.
          seedsInPlay_ = 0;
          captured[mover] += 4;
        }
        return true;
      }
      if (now == 1) return true;
      break;  // relay from this pit
    }
  }
  return false;
}

}  // namespace tabuleiro
