#pragma once

#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

class RegraSeca;

// The scripted Seca tutorial ("tutorial" = 2), beside the Seca rules on "Modalidades": both
// sides' moves come from the script, the player is shown the pit to touch by a marker, and at
// fixed points of the match the game stops and a speech bubble explains what just happened. The
// Seca rules call the hooks below from their move routine.
class SecaTutorial : public engine::Component {
 public:
  // Move number -> pit of the mover's row.
  static constexpr std::array<int, 91> sequencia = {
      5, 2, 1, 1, 3, 5, 0, 0, 0, 4, 0, 1, 2, 1, 5, 4, 3, 1, 5, 2, 1, 0, 3, 2, 2, 1, 3, 2, 0, 5, 0,
      4, 1, 3, 1, 1, 0, 0, 5, 0, 3, 1, 1, 5, 0, 4, 0, 2, 4, 4, 3, 5, 2, 2, 3, 3, 4, 5, 5, 0, 1, 0,
      4, 3, 3, 4, 4, 2, 2, 3, 3, 1, 5, 1, 4, 0, 5, 4, 0, 5, 0, 3, 1, 2, 2, 1, 3, 0, 4, 2, 5};
  // The move of each bubble (bubble 0 is shown at the start).
  static constexpr std::array<int, 9> casosbalao = {-1, 0, 4, 5, 6, 48, 48, 52, 90};

  std::vector<engine::SceneObject*> balao;    // the bubbles, in the order they are shown
  engine::SceneObject* panelFundo = nullptr;  // the dimmer behind a bubble
  int veztutorial = 0;                        // 1 when the scripted opponent move is due
  int proxbal = 0;                            // the next bubble
  engine::SceneObject* bubble = nullptr;      // the bubble to show next

  // The tutorial runs only in the Seca tutorial; elsewhere the component stays idle.
  bool Running() const { return running_; }

  void Start() override;

  void NewGame();
  // Bubble controls.
  void DestroyAnim();
  void changeBalao();
  void ChangeScale();
  void PdJogar();
  // Marks the pit of the next scripted move, or makes the opponent's due.
  void Tutorial(int pit);
  void ShowTutorialCase();

  // Hooks of the move routine.
  engine::Routine SeedsTaken();                  // the seeds are in the hand
  void SeedsLeft(int inHand);                    // before each seed is sown
  engine::Routine LastSeed(int row, int mover);  // the last seed has fallen in `row`
  void ChainTest(int tested);                    // testing pit number `tested` (0 first) of a capture chain
  engine::Routine AfterMove();                   // the move is over

 private:
  RegraSeca* Rules() const;
  bool BubblesRemain() const { return proxbal < static_cast<int>(balao.size()); }
  void PauseAndShow();
  engine::Routine UpdateTutorial();

  bool running_ = false;
};

}  // namespace tabuleiro
