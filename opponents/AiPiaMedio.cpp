/*
 * Picks a pit for row 1 with one search that runs inside the call and leaves its figures in the
 * class-wide fields. JogadaAI refreshes the scratch board from the live one first; a caller that
 * has prepared the scratch board itself goes straight to ChooseOnScratchBoard.
 */
#include "opponents/AiPiaMedio.h"

#include <string>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

int AiPiaMedio::melhor = -1500;
std::vector<int> AiPiaMedio::melhores;
int AiPiaMedio::limite = 0;
int AiPiaMedio::idCampo = 0;
long long AiPiaMedio::simul = 0;

int AiPiaMedio::JogadaAI() {
  Master::cloneArrayInicial();
  return ChooseOnScratchBoard();
}

int AiPiaMedio::ChooseOnScratchBoard() {
  Master::VerifiCamposNotNull();
  engine::Log& log = engine().log();
  if (Master::listpl2.empty()) {
    log.Write("Sem casas para jogar: " + std::to_string(Master::numOru[1][1]) + " : " +
              std::to_string(Master::numOru[1][3]) + " : " + std::to_string(Master::numOru[1][5]));
  }
  // Cleared here so that a call answered without a search logs 0, not the count of an earlier one.
  simul = 0;
  const int nivel = engine().preferences().GetInt(keys::kGLevel);
  log.Write(nivel == 0 ? "Nivel Iniciante" : nivel == 1 ? "Nivel Amador" : "Nivel Semi-Pro");
  const PiaSearchResult result = search_.Search(Master::saveNumOru, nivel);
  // Without a search one of the candidates is drawn, and limite, melhor and melhores keep what an
  // earlier search left.
  if (!result.searched) {
    if (result.candidates.count > 0)
      idCampo = result.candidates.column[engine().random().Range(0, result.candidates.count)];
  } else {
    limite = result.limite;
    melhor = result.melhor;
    melhores.assign(result.melhores.begin(), result.melhores.end());
    simul = static_cast<long long>(result.nodes);
    if (!melhores.empty())
      idCampo =
          melhores[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(melhores.size())))];
    if (nivel >= 2 && Master::numOru[1][idCampo] == 0) {
      log.Write("Escolheu campo vazio " + std::to_string(idCampo) + " : " + std::to_string(melhores.size()));
    }
  }
  log.Write("Simulations: " + std::to_string(simul));
  return idCampo;
}

}  // namespace tabuleiro
