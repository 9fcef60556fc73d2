/*
 * Plays a Pia move on the caller's board in place: Relay repeats Sow until the move ends, and its
 * result then goes to Capture, which relies on the board being unchanged since.
 */
#include "core/PiaSowing.h"

namespace tabuleiro {

SecaPit PiaSowing::Sow(SecaGrid& board, SecaPit from) {
  const int n = board[from.row][from.pit];
  if (n == 0) return from;
  board[from.row][from.pit] = 0;
  // A lap gives every pit of the ring, the origin included, one seed.
  const int origin = from.pit + 6 * from.row;
  const int laps = n / 12;
  const int rest = n % 12;
  // With 14 seeds, laps is 1 and rest is 2: the first two pits get 2 each and the other ten get 1.
  for (int offset = 1; offset <= 12; ++offset) {
    const int add = laps + (offset <= rest ? 1 : 0);
    if (add == 0) break;
    const int ring = (origin + offset) % 12;
    board[ring / 6][ring % 6] += add;
  }
  return LastSeed(from, n);
}

PiaMoveEnd PiaSowing::Relay(SecaGrid& board, SecaPit from) {
  PiaMoveEnd end;
  end.last = from;
  do {
    end.last = Sow(board, end.last);
    ++end.sowings;
  } while (Relays(board[end.last.row][end.last.pit], end.sowings));
  // Two or more seeds can remain here only when the sowing limit ended the loop.
  end.cut = board[end.last.row][end.last.pit] >= 2;
  return end;
}

int PiaSowing::Capture(SecaGrid& board, const PiaMoveEnd& end, int mover) {
  if (end.cut || board[end.last.row][end.last.pit] != 1) return 0;
  return SeComeu(board, end.last, mover);
}

int PiaSowing::SeComeu(SecaGrid& board, SecaPit last, int mover) {
  const SecaPit facing = Facing(last);
  int& across = board[facing.row][facing.pit];
  if (across == 0 || last.row != mover) return 0;
  // `across` refers to the board itself, so the count is taken before the pit is emptied; 5 facing
  // seeds give 6.
  const int taken = across + 1;
  across = 0;
  board[last.row][last.pit] = 0;
  return taken;
}

}  // namespace tabuleiro
