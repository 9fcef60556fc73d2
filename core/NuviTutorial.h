#pragma once

#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

class RulesNuvi;

// The scripted Nuvi tutorial ("tutorial" = 3), beside the Nuvi rules on "Modalidades": the
// opponent opens and plays its scripted pits by itself, the player is shown the pit to touch, and
// eleven speech bubbles, one per step, explain the sowing, relays, captures of four and the rounds.
// A step's bubble is shown only when the step is the next one due (`casetutorial`), so they come
// in order. The Nuvi rules call the hooks below from their move and round routines.
class NuviTutorial : public engine::Component {
 public:
  // Move number -> ring index; round 2 goes on at entry 16, round 3 at entry 34.
  static constexpr std::array<int, 47> sequencia = {8,  3,  11, 1,  7, 4,  10, 0,  9, 2,  9, 3,  7, 2, 10, 4,
                                                    6,  11, 7,  10, 2, 9,  2,  11, 2, 10, 0, 11, 2, 8, 9,  4,
                                                    11, 1,  0,  10, 3, 10, 5,  10, 7, 11, 8, 11, 1, 2, 4};
  static constexpr int kRoundTwoMove = 16;
  static constexpr int kRoundThreeMove = 34;

  // The steps, by the bubble each shows.
  enum Step {
    kWelcome = 0,
    kSeedsTaken = 1,
    kRelay = 2,
    kTurnBack = 3,
    kLastSeedFour = 4,
    kOwnerFour = 5,
    kRoundOver = 6,
    kRoundTwo = 7,
    kRoundThree = 8,
    kMovesAgain = 9,
    kMatchWon = 10,
    kStepCount = 11,
  };

  std::vector<engine::SceneObject*> balao;    // the bubbles, one per step
  engine::SceneObject* panelFundo = nullptr;  // the dimmer behind a bubble
  int casetutorial = 0;                       // the next step

  bool Running() const { return running_; }
  // No touch is taken now: a bubble is shown, which the player reads first, or no pit is marked
  // (from the end of a round until the next one marks its first).
  bool HoldsTouches() const;

  void Awake() override;

  // The tutorial start, from the rules' NewGame.
  void NewGame();
  void ShowTutorial(int i);
  void StopToTutorial(int c);
  void CasoTutorial(int c);
  // Master.sugestao = r; on the player's turn the marker shows the pit.
  void Tutorial(int r);
  // Bubble controls.
  void DestroyAnim();
  void ChangeScale();
  // The bubble `number`'s button: it is hidden, a stopped game goes on, and after the bubbles
  // shown with markers the next scripted pit is marked (the first one lets the opponent open).
  void BubbleClosed(int number);

  // Hooks of the move routine.
  void SeedsTaken(bool relay);                        // a pit's seeds are in the hand
  void MadeFour(bool lastSeed, bool ownedByPlayer0);  // a sown pit holds four
  void LastFour();                                    // the capture that leaves four ended the round
  void AfterMove(int mover, bool again);              // the move is over and the round goes on
  int RoundStartMove(int round) const;                // the script's entry at the start of `round`
  void NewRound(int round);                           // the new round's board and pits are ready
  engine::Routine MatchWon();                         // before the result: the last bubble, until closed

 private:
  RulesNuvi* Rules() const;
  void MarkOwnedPits();
  void ShowDimmer(bool shown);
  void MarkNext();
  engine::Routine UpdateTutorial();

  bool running_ = false;
  bool matchWonRead_ = false;  // the last bubble has been closed
};

}  // namespace tabuleiro
