#pragma once

#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

class RegraPia;

// The scripted Pia tutorial ("tutorial" = 1), beside the Pia rules on "Modalidades": the
// opponent opens and plays its scripted pits by itself, the player is shown the pit to touch, and
// speech bubbles explain sowing, relays and captures. The Pia rules call the hooks below from
// their move routine.
class PiaTutorial : public engine::Component {
 public:
  // Move number -> pit of the mover's row.
  static constexpr std::array<int, 19> sequencia = {4, 1, 2, 0, 4, 4, 2, 1, 2, 4, 1, 2, 3, 3, 5, 1, 1, 0, 0};
  // The move of each bubble (bubble 0 is shown at the start).
  static constexpr std::array<int, 6> casosbalao = {-1, 0, 1, 1, 1, 18};

  std::vector<engine::SceneObject*> balao;    // the bubbles, in the order they are shown
  engine::SceneObject* panelFundo = nullptr;  // the dimmer behind a bubble
  int proxbal = 1;                            // the next bubble
  bool iterchanged = false;                   // a move has ended since the last bubble check
  bool firstime = true;                       // the first bubble of move 1 has not been shown
  engine::SceneObject* bubble = nullptr;      // the bubble prepared to show

  bool Running() const { return running_; }

  void Start() override;
  void Update() override;

  void NewGame();
  // Bubble controls.
  void DestroyAnim();
  void ChangeScale();
  void ChangeP2Play();
  void PdJogar();

  // Hooks of the move routine.
  engine::Routine SeedsTaken();                     // the mover's pit is in the hand
  engine::Routine Relay(int row, int count);        // the last seed fell on an occupied pit
  engine::Routine LandedAlone(int row, int count);  // the last seed fell on an empty pit
  engine::Routine SeedsPutAway();                   // the hand's seeds are put away
  void AfterMove();                                 // the move and the end test are over

 private:
  RegraPia* Rules() const;
  bool BubblesRemain() const { return proxbal < static_cast<int>(balao.size()); }
  // The prepared bubble and the dimmer are shown; the next bubble is due.
  void Show();

  bool running_ = false;
};

}  // namespace tabuleiro
