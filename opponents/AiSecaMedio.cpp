#include "opponents/AiSecaMedio.h"

#include <vector>

#include "core/Master.h"
#include "core/SecaSowing.h"
#include "platform/engine/Engine.h"

namespace tabuleiro {

int AiSecaMedio::idCampo = -1;
int AiSecaMedio::nivel = 0;

engine::Routine AiSecaMedio::JogadaAI() {
  // A random legal column of row 1 of the scratch board: one that feeds an empty row 0 when row 0
  // is empty, else any column holding seeds.
  const bool otherEmpty = SecaSowing::siCampoVazio(Master::saveNumOru, 0);
  std::vector<int> candidates;
  for (int c = 0; c < 6; ++c) {
    if (Master::saveNumOru[1][c] == 0) continue;
    if (otherEmpty && SecaSowing::Ondefica(Master::saveNumOru, c, 1) < 0) continue;
    candidates.push_back(c);
  }
  idCampo = candidates.empty() ? -1
                               : candidates[static_cast<std::size_t>(
                                     engine().random().Range(0, static_cast<int>(candidates.size())))];
  co_return;
}

void AiSecaMedio::ResetGameHeuristica() {}

void AiSecaMedio::JsonConverter() {}

}  // namespace tabuleiro
