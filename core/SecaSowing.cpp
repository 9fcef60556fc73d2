/*
 * Works out Seca moves on a board the caller passes in and keeps no state of its own. A simulated
 * move runs SiMoverPedras, then Sow, then SiVerificaGanho on the pit that Sow returned. The
 * mobility count starts in totjog, which sorts pits with TaPassaOru and QuantosPassam and hands
 * each one that counts to Caso or numjogadas. Only Sow and SiVerificaGanho write to board cells.
 */
#include "core/SecaSowing.h"

#include <algorithm>
#include <cassert>

namespace tabuleiro {
namespace {

// Ring index 0..11 (row 0 pits 0..5, then row 1) to its cell.
int& Cell(SecaGrid& board, int ring) {
  return board[ring / 6][ring % 6];
}

// The k-th pit (k ≥ 1) with positive reach after column a, among columns up to 4; -1 when none.
int PassingColumn(const SecaGrid& board, int a, int p, int k) {
  for (int c = a + 1; c <= 4; ++c) {
    if (SecaSowing::TaPassaOru(board, c, p) > 0 && --k == 0) return c;
  }
  return -1;
}

}  // namespace

SecaPit SecaSowing::LastSeed(int campo, int player, int seeds) {
  // With 13 seeds from pit 4 of row 0, (13 - 1) % 11 is 1 and the ring index is 4 + 1 + 1 = 6,
  // which is row 1, pit 0.
  assert(seeds >= 1);
  // Each lap covers the eleven pits other than the origin.
  const int ring = (campo + 6 * player + (seeds - 1) % 11 + 1) % 12;
  return {ring / 6, ring % 6};
}

SecaPit SecaSowing::Sow(SecaGrid& board, int campo, int player) {
  const int n = board[player][campo];
  if (n == 0) return {player, campo};
  board[player][campo] = 0;
  const int origin = campo + 6 * player;
  // 13 seeds give laps 1 and rest 2: offsets 1 and 2 get two seeds each, the other nine get one.
  const int laps = n / 11;
  const int rest = n % 11;
  for (int offset = 1; offset <= 11; ++offset) {
    const int add = laps + (offset <= rest ? 1 : 0);
    if (add == 0) break;
    Cell(board, (origin + offset) % 12) += add;
  }
  return LastSeed(campo, player, n);
}

void SecaSowing::SiVerificaGanho(SecaGrid& board, int idAdversario, int idCamTab, int sivez,
                                 SecaCaptures& captures) {
  if (sivez == 0) captures.elecomeu = 0;
  if (sivez == 1) captures.eucomi = 0;
  if (idAdversario == sivez) return;
  int& counter = idAdversario == 1 ? captures.elecomeu : captures.eucomi;
  // The walk ends at the first pit that does not hold 2 or 3. With 2, 5, 3 in pits 0 to 2 and the
  // last seed in pit 2, only the 3 are taken.
  for (int l = idCamTab; l >= 0 && Capturable(board[idAdversario][l]); --l) {
    counter += board[idAdversario][l];
    board[idAdversario][l] = 0;
  }
}

bool SecaSowing::SiMoverPedras(SecaGrid& board, int idCampo, int idPlayer, int sivez,
                               SecaCaptures& captures) {
  const int n = board[idPlayer][idCampo];
  // An empty pit leaves before the capture step, so the board and both counters keep their values.
  if (n == 0) return false;
  const SecaPit last = Sow(board, idCampo, idPlayer);
  SiVerificaGanho(board, last.row, last.pit, sivez, captures);
  // Seeds only ever arrive in the other row's pit 0 during the sowing, and a capture can only empty
  // it after it was fed from 1 to 2 or 3, so it differs from its old count exactly when the sowing
  // entered the other row.
  return idCampo + n >= 6;
}

bool SecaSowing::podepassar(const SecaGrid& board, int player) {
  for (int k = 0; k < 6; ++k) {
    if (Ondefica(board, k, player) >= 0) return true;
  }
  return false;
}

bool SecaSowing::siCampoVazio(const SecaGrid& board, int player) {
  for (int k = 0; k < 6; ++k) {
    if (board[player][k] != 0) return false;
  }
  return true;
}

int SecaSowing::totaldeumlado(const SecaGrid& board, int lado) {
  int sum = 0;
  for (int k = 0; k < 6; ++k) sum += board[lado][k];
  return sum;
}

int SecaSowing::TaPassaOru(const SecaGrid& board, int k, int p) {
  const int landing = Ondefica(board, k, p);
  if (landing < 0) return landing + 1;
  const int last = std::min(landing, 5);
  int reach = last + 1;
  // A column counts only while its own pit is too low to sow across. Pit 4 with 4 seeds lands on
  // column 2; against 4, 4, 4 in columns 0 to 2, column 2 drops out because 4 > 3, and the reach
  // is 2.
  for (int j = 0; j <= last; ++j) {
    if (board[1 - p][j] > 5 - j) --reach;
  }
  return reach;
}

int SecaSowing::QuantosPassam(const SecaGrid& board, int a, int p) {
  int count = 0;
  for (int k = a + 1; k <= 4; ++k) {
    if (TaPassaOru(board, k, p) > 0) ++count;
  }
  return count;
}

int SecaSowing::numjogadas(const SecaGrid& board, int p, int a, int e) {
  if (a >= e) return 0;
  const int m = e - a;
  // With a = 0, e = 5 and 2 seeds, m is 5 and the count is 1 + 4 + 3 = 8.
  const int terms = std::min(m - 1, board[p][a]);
  int count = 1;
  for (int i = 1; i <= terms; ++i) count += m - i;
  return count;
}

int SecaSowing::Caso(const SecaGrid& board, int n, int a, int p) {
  // n must be the QuantosPassam result for the same a and at least 1, or there is no first column
  // to find.
  const int c1 = PassingColumn(board, a, p, 1);
  assert(c1 >= 0);
  const int d = c1 - a;
  const int s = board[p][a];
  if (d >= s) return numjogadas(board, p, a, c1);
  if (n == 1) return numjogadas(board, p, a, 5) - d * (5 - c1);
  if (n == 2) {
    const int j = PassingColumn(board, a, p, 2);
    const int g = j - c1;
    if (g > 1) return numjogadas(board, p, a, j) - (j - a < s ? c1 - 4 + g * (d + 1) : d * g);
    if (j - a < s) return a + numjogadas(board, p, a, 5) - c1 - (j - a) * (4 - c1);
    return numjogadas(board, p, a, c1);
  }
  if (n == 3) {
    const int j = PassingColumn(board, a, p, 2);
    const int k = PassingColumn(board, a, p, 3);
    // With a = 0 the sum is also 12 for columns 1, 3, 4 and 24 for 2, 3, 4, so no two cases share
    // a value.
    switch (a + c1 * j * k) {
      case 6:  // a = 0; columns 1, 2, 3
        return s < 4 ? 1 : 2;
      case 8:  // a = 0; columns 1, 2, 4
        return s == 2 ? 1 : 2;
      case 25:  // a = 1; columns 2, 3, 4
        return 1;
      default:
        return 2;
    }
  }
  return 1;
}

int SecaSowing::totjog(const SecaGrid& board, int p) {
  const int end = TaPassaOru(board, 0, 1 - p) >= 1 ? 6 : 5;
  int total = 0;
  for (int a = 0; a < 6; ++a) {
    const int s = board[p][a];
    if (s < 1 || s > 4 || TaPassaOru(board, a, p) > 0) continue;
    const int n = QuantosPassam(board, a, p);
    total += n > 0 ? Caso(board, n, a, p) : numjogadas(board, p, a, end);
  }
  return total;
}

}  // namespace tabuleiro
