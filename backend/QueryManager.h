#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace tabuleiro {

// The web back-end client of a scene, on the object "QueryObject". Requests are sent without
// waiting for their answers; a failed request is logged and changes nothing.
class QueryManager : public engine::Component {
 public:
  // The match was played to its end (1).
  void SetJogoCompleto(int completo);
  // Counts one more finished match.
  void CallOneMoreGame();
  // Reports a coin change already applied to the local balance.
  void SetPlayerMoeda(int amount);
  // Adds `increment` to the field ("vitoria", "empate", "pontos", "level") of variant `modalidade`.
  void SetPlayerModali(int modalidade, const std::string& field, int increment);
};

}  // namespace tabuleiro
