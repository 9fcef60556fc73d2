#pragma once

#include <string>

#include "core/RegraPia.h"
#include "tests/core/SecaMatchFixture.h"

namespace tabuleiro::tests {

// The game scene "Game" playing Pia, between two people on one device unless a test changes the
// preferences before Start.
class PiaMatchFixture : public SecaMatchFixture {
 protected:
  PiaMatchFixture() { prefs.SetInt(keys::kTipoJogo, 0); }

  // Taps the pit object and runs until the move it started is over. False when the tap started no
  // move.
  bool Play(int row, int pit, double limit = 120) {
    return PlayMove(row, pit, limit, [this] { return Moving(); });
  }

  bool Moving() const { return game.regraPia->IsRunning("MoverPedras"); }

  // Between moves: every seed is on the board or put away, and the seed objects follow the counts.
  void ExpectSeedObjectsWhereTheCountsSay(const std::string& when) const {
    EXPECT_EQ(SeedsOn(LiveBoard()) + Master::numPedras[0] + Master::numPedras[1], 48) << when;
    EXPECT_EQ(SeedObjects(), LiveBoard()) << when;
    EXPECT_EQ(SeedObjectsPutAway(), Master::numPedras[0] + Master::numPedras[1]) << when;
  }

  static bool ScratchIsLive() {
    for (int row = 0; row < 2; ++row)
      for (int pit = 0; pit < 6; ++pit)
        if (Master::saveNumOru[row][pit] != Master::numOru[row][pit]) return false;
    return true;
  }
};

}  // namespace tabuleiro::tests
