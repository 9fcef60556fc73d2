#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro {

class CanvasInGame;
class ManagerMao;
class OruManager;
class PiaTutorial;
class SoundInGame;
namespace online {
class MultiplayerBot;
}

// The rules of Pia, on the holder of the rules components ("Modalidades"): validating a touched
// pit (with the feeding rule), playing the move on the live board while the hand carries the seeds
// (relay sowing that includes the origin pit, the capture of the landing pit with the pit facing
// it), the turn change, the end as soon as a row is empty after a move, and the computer's moves.
class RegraPia : public engine::Component {
 public:
  ~RegraPia() override;

  // --- Scene values.
  SoundInGame* soundGame = nullptr;
  engine::SceneObject* Manager = nullptr;       // holds OruManager, ManagerMao and Master
  engine::SceneObject* CanvasObject = nullptr;  // holds CanvasInGame
  engine::Template pojo;                        // the pit marker of hints
  engine::SceneObject* Modalidades = nullptr;
  bool Multiplayer = false;                    // the online match scene
  online::MultiplayerBot* multiBot = nullptr;  // only in the bot match scene

  // --- Class-wide state.
  static engine::SceneObject* ModalidadeStatic;
  static engine::SceneObject* posjogClone;  // the marker shown now
  static bool podeMover;                    // a move may start: false while one is played

  void Awake() override;

  static void CallValidarJogada(int pl, int cmp);
  void ValidarJogada(int pl, int campo);
  engine::Routine MoverPedras(int idCampo, int idPlayer);
  engine::Routine WaitToPlay();
  void NewGame();
  engine::Routine CapturarPedras(int vez, int pl, int cmp);
  // Either row of the live board is empty.
  static bool FimdoJogo();
  // Marks the local player's pit `seque` (the hint).
  static void Tutorial(int seque);

 private:
  OruManager* Seeds() const;
  ManagerMao* Hands() const;
  CanvasInGame* Canvas() const;
  // The scripted tutorial when this match is the Pia tutorial, else nullptr.
  PiaTutorial* ScriptedTutorial() const;
  void PlayPickUpSound();
  void PlayDropSound();
  void ShowPit(int row, int pit, int value);
  void ShowStore(int player);
  static void RemoveMarker();
  // The computer's move after `pause` game seconds.
  engine::Routine ComputerTurn(double pause);
  void PlayComputerMove();
};

}  // namespace tabuleiro
