#include "core/DetectPlay.h"

#include "core/PreferenceKeys.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

void DetectPlay::OnTap() {
  const auto& prefs = engine().preferences();
  const int tipoJogo = prefs.GetInt(keys::kTipoJogo);
  // Row 1 belongs to the opponent, except for a second player on this device and in Nuvi.
  if (idPlayer == 1 && prefs.GetInt(keys::kNumPlayer) != 1 && tipoJogo != 2) return;
  switch (tipoJogo) {
    case 0:
      RegraPia::CallValidarJogada(idPlayer, idCampo);
      break;
    case 1:
      RegraSeca::CallValidarJogada(idPlayer, idCampo);
      break;
    case 2:
      RulesNuvi::CallValidarJogada(idPlayer, idCampo);
      break;
    default:
      engine().log().Write("DetectPlay: no rules for variant " + std::to_string(tipoJogo));
      break;
  }
}

}  // namespace tabuleiro
