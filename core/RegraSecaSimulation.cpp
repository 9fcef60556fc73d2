// The simulated Seca move and the board measures, on Master's scratch board unless stated.
#include "core/Master.h"
#include "core/RegraSeca.h"
#include "core/SecaSowing.h"

namespace tabuleiro {

// The sowing works on a captures struct instead of the class-wide counters, so their current
// values go in and the results are copied back. Without the copy back, elecomeu and eucomi would
// keep what they held before the call.
bool RegraSeca::SiMoverPedras(int idCampo, int idPlayer) {
  SecaCaptures captures{elecomeu, eucomi};
  const bool enteredOtherRow =
      SecaSowing::SiMoverPedras(Master::saveNumOru, idCampo, idPlayer, Master::sivez, captures);
  elecomeu = captures.elecomeu;
  eucomi = captures.eucomi;
  return enteredOtherRow;
}

// Uses the same copy in and copy back of the counters as SiMoverPedras.
void RegraSeca::SiVerificaGanho(int idAdversario, int idCamTab) {
  SecaCaptures captures{elecomeu, eucomi};
  SecaSowing::SiVerificaGanho(Master::saveNumOru, idAdversario, idCamTab, Master::sivez, captures);
  elecomeu = captures.elecomeu;
  eucomi = captures.eucomi;
}

int RegraSeca::Ondefica(int campo, int player) {
  return SecaSowing::Ondefica(Master::saveNumOru, campo, player);
}
bool RegraSeca::podepassar(int player) {
  return SecaSowing::podepassar(Master::saveNumOru, player);
}
int RegraSeca::totaloru() {
  return SecaSowing::Total(Master::numOru);
}
int RegraSeca::totalorusimulation() {
  return SecaSowing::Total(Master::saveNumOru);
}
// Measures the scratch board, while totaloru counts the live one. Loop relies on this and on
// totjog, so saveNumOru must already hold the position to be judged when VerificaLoop is called.
int RegraSeca::totaldeumlado(int lado) {
  return SecaSowing::totaldeumlado(Master::saveNumOru, lado);
}

int RegraSeca::totjog(int p) {
  return SecaSowing::totjog(Master::saveNumOru, p);
}
int RegraSeca::TaPassaOru(int k, int p) {
  return SecaSowing::TaPassaOru(Master::saveNumOru, k, p);
}
int RegraSeca::QuantosPassam(int a, int p) {
  return SecaSowing::QuantosPassam(Master::saveNumOru, a, p);
}
int RegraSeca::numjogadas(int p, int a, int e) {
  return SecaSowing::numjogadas(Master::saveNumOru, p, a, e);
}
int RegraSeca::Caso(int n, int a, int p) {
  return SecaSowing::Caso(Master::saveNumOru, n, a, p);
}

}  // namespace tabuleiro
