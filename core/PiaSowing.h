#pragma once

#include "core/SecaSowing.h"

namespace tabuleiro {

// How a Pia move ended: the pit of its last seed, the sowings made (the first and its relays), and
// whether the sowing limit stopped it with its last seed on an occupied pit.
struct PiaMoveEnd {
  SecaPit last{0, 0};
  int sowings = 0;
  bool cut = false;
};

// The Pia move rules as pure functions on a board (the same shape as a Seca board), without
// animation and without allocation: relay sowing that includes the origin pit, and the capture of
// the landing pit with the pit facing it. The live rules and the computer's search both use these.
class PiaSowing {
 public:
  // A move makes at most this many sowings: the first one and up to 49 relays. Some boards give
  // relay chains that run for hundreds of thousands of sowings or never end.
  static constexpr int kMaxSowings = 50;

  // After a sowing whose last seed left `seedsInLastPit` in its pit, the seeds are lifted and sown
  // on, unless the pit was empty or the move has made all its sowings.
  static bool Relays(int seedsInLastPit, int sowings) { return seedsInLastPit >= 2 && sowings < kMaxSowings; }

  // The pit facing (row, pit) across the board.
  static SecaPit Facing(SecaPit at) { return {1 - at.row, 5 - at.pit}; }

  // The pit that receives the last of `seeds` seeds sown from (row, pit), the origin included in
  // every lap. `seeds` must be at least 1.
  static SecaPit LastSeed(SecaPit from, int seeds) {
    const int ring = (from.pit + 6 * from.row + seeds) % 12;
    return {ring / 6, ring % 6};
  }

  // Empties the pit and sows its seeds one per pit from the next pit around the ring, the pit just
  // emptied included. Returns the pit of the last seed (the origin itself when it was empty).
  static SecaPit Sow(SecaGrid& board, SecaPit from);

  // A whole move from (row, pit): sowing, and a relay from the last pit while it now holds 2 or
  // more seeds, up to kMaxSowings sowings. Captures nothing.
  static PiaMoveEnd Relay(SecaGrid& board, SecaPit from);

  // The capture of the live rules after a move that ended normally (its last seed alone in its
  // pit): when that pit is in the mover's row and the facing pit holds seeds, the mover takes both.
  // Returns the seeds taken (0 when none), the board updated.
  static int Capture(SecaGrid& board, const PiaMoveEnd& end, int mover);

  // The search's capture test after a simulated move (SeComeu): when the last pit is in the
  // mover's row and the facing pit holds seeds, both are emptied and the capture counts the facing
  // pit's seeds plus the landing seed, whatever the landing pit held after a cut relay.
  static int SeComeu(SecaGrid& board, SecaPit last, int mover);

  // The feeding test: the seeds of (row, pit) reach the other row directly (relays not counted).
  static bool ReachesOtherRow(const SecaGrid& board, int pit, int row) {
    return SecaSowing::Ondefica(board, pit, row) >= 0;
  }

  static bool RowEmpty(const SecaGrid& board, int row) { return SecaSowing::siCampoVazio(board, row); }
};

}  // namespace tabuleiro
