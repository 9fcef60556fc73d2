#pragma once

#include <vector>

#include "opponents/PiaSearch.h"
#include "platform/engine/Component.h"

namespace tabuleiro {

// The Pia computer opponent, on the holder of the rules components. JogadaAI returns the pit of
// row 1 to play at once: the search is short enough to run inside the frame.
class AiPiaMedio : public engine::Component {
 public:
  // --- Class-wide results of the last search.
  static int melhor;                 // best root value; -1500 at the start of a search
  static std::vector<int> melhores;  // root pits sharing the best value, ascending
  static int limite;                 // depth limit in plies
  static int idCampo;                // the chosen pit; keeps its value when nothing is found
  static long long simul;            // simulated sowings of the last call

  // The computer's pit: the live board copied to the scratch board, then ChooseOnScratchBoard.
  int JogadaAI();
  // The choice for row 1 of the scratch board as it stands (the hint swaps the rows first).
  int ChooseOnScratchBoard();

 private:
  PiaSearch search_;
};

}  // namespace tabuleiro
