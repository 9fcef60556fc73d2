#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tabuleiro {

// A Nuvi board: seeds in each pit by ring index (pit k of row p is k + 6 p).
using NuviBoard = std::array<int, 12>;

// Who owns which pit in a round: the first `conquista` pits of the share-out order go to player 0.
class NuviOwnership {
 public:
  // The share-out order: row 0 from pit 5 down to pit 0, then row 1 from pit 0 up.
  static constexpr std::array<int, 12> kOrder{5, 4, 3, 2, 1, 0, 6, 7, 8, 9, 10, 11};

  NuviOwnership() : NuviOwnership(6) {}
  explicit NuviOwnership(int conquista);

  int conquista() const { return conquista_; }
  bool OwnedByPlayer0(int ring) const { return (player0_ >> ring) & 1u; }
  int Owner(int ring) const { return OwnedByPlayer0(ring) ? 0 : 1; }
  // The pits of a player in the share-out order (listpl1 for player 0, listpl2 for player 1).
  std::vector<int> Pits(int player) const;
  // Bit r set when player 0 owns ring index r.
  std::uint16_t Player0Mask() const { return player0_; }

 private:
  int conquista_;
  std::uint16_t player0_ = 0;
};

// One thing a live move does, in the order it happens; the board has already changed by it when
// it is handed out.
struct NuviEvent {
  enum class Kind {
    Lift,      // the pit's seeds go into the hand (`seeds` of them)
    Sow,       // one seed into the pit
    Capture,   // `player` takes the pit's four
    LastFour,  // the round is over: `player` is credited the last four seeds in play
  };
  Kind kind;
  int ring;
  int player = -1;
  int seeds = 0;
};

// A live move played step by step on the rules' board, so that the routine that animates it and
// the tests see the same rules. Sowing starts in the pit after the lifted one and takes in every
// pit of the ring, the lifted one included. A pit that reaches 4 before the last seed is taken by
// its owner; a last seed that makes 4 is taken by the mover and ends the move, one that makes 1
// ends it, any other count is lifted and sown on (a relay). A move lifts at most kMaxLifts
// times: where it would lift once more, it ends as if the last seed had made 1. The capture that
// leaves four seeds in play ends the round: the capturer is credited those four as well, and the
// seeds still in hand are sown out without any further capture or relay.
class NuviLiveMove {
 public:
  static constexpr int kMaxLifts = 190;

  NuviLiveMove(NuviBoard& valores, int& boardSeeds, std::array<int, 2>& seeds, const NuviOwnership& ownership,
               int mover, int ring);

  // The next step, already applied; false when the move is over.
  bool Next(NuviEvent& event);
  // Runs the move to its end and returns every step.
  std::vector<NuviEvent> PlayOut();

  bool roundOver() const { return roundOver_; }
  bool stoppedAtLimit() const { return stoppedAtLimit_; }
  int lifts() const { return lifts_; }
  // Seeds still in the hand after the last step.
  int inHand() const { return hand_; }

 private:
  void Capture(int ring, int player, NuviEvent& event);

  NuviBoard& valores_;
  int& boardSeeds_;
  std::array<int, 2>& seeds_;
  const NuviOwnership& ownership_;
  int mover_;
  int at_;
  int hand_ = 0;
  int lifts_ = 0;
  bool pendingCapture_ = false;  // the pit just sown holds four: taken by the next step
  bool lastFourDue_ = false;     // the round's last four are to be credited next
  int lastFourPlayer_ = -1;
  bool roundOver_ = false;
  bool stoppedAtLimit_ = false;
  bool over_ = false;
};

// The rules between moves and rounds.
class NuviRound {
 public:
  // No seed in any of the player's pits.
  static bool CamposVazio(const NuviBoard& valores, const NuviOwnership& ownership, int player);
  // Who starts the next round: player 0 with more than six pits, player 1 with fewer, and with six
  // each the player who did not start the round before.
  static int FirstMover(int conquista, int lastFirstPlayer) {
    if (conquista > 6) return 0;
    if (conquista < 6) return 1;
    return 1 - lastFirstPlayer;
  }
};

}  // namespace tabuleiro
