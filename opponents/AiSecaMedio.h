#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro {

// The Seca computer opponent, on the holder of the rules components. JogadaAI chooses a column of
// row 1 of the scratch board and leaves it in idCampo when the routine ends.
class AiSecaMedio : public engine::Component {
 public:
  static int idCampo;
  static int nivel;

  engine::Routine JogadaAI();
  // Clears the per-match learning lists at the start of a match.
  void ResetGameHeuristica();
  // Saves the learned table at the end of a match.
  void JsonConverter();
};

}  // namespace tabuleiro
