#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro {

class CanvasInGame;
class ManagerMao;
class OruManager;
class SecaTutorial;
class SoundInGame;
namespace online {
class MultiplayerBot;
}

// The rules of Seca, on the holder of the rules components ("Modalidades"): validating a touched
// pit, playing the move on the live board while the hand carries the seeds, captures, false fire,
// the turn change, the checks after a move (already won, already lost, repetition) and the ways
// the players end a match. The simulated counterparts work on Master's scratch board.
class RegraSeca : public engine::Component {
 public:
  ~RegraSeca() override;

  // --- Scene values.
  SoundInGame* soundGame = nullptr;
  engine::SceneObject* CanvasObject = nullptr;    // holds CanvasInGame
  engine::SceneObject* Manager = nullptr;         // holds OruManager, ManagerMao and Master
  engine::SceneObject* PanelFogoFalso = nullptr;  // the false-fire panel
  engine::SceneObject* panelMsmWin = nullptr;     // the already-won panel
  engine::SceneObject* panelMsmLose = nullptr;    // the already-lost panel
  engine::SceneObject* buttonLoop = nullptr;      // the end control while a repetition is shown
  engine::Template pojo;                          // the pit marker of hints
  bool Multiplayer = false;
  engine::SceneObject* Modalidades = nullptr;
  online::MultiplayerBot* multiBot = nullptr;  // only in the bot match scene

  // --- Class-wide state.
  static engine::SceneObject* panelfogofals;
  static engine::SceneObject* panelMsmWinStatic;
  static engine::SceneObject* panelMsmLoseStatic;
  static engine::SceneObject* ModalidadeStatic;
  static engine::SceneObject* posjogClone;  // the hint marker shown now
  static int elecomeu;    // simulation: seeds captured by player 0 in the last simulated move
  static int eucomi;      // simulation: seeds captured by player 1 in the last simulated move
  static int pontofalso;  // the false-firing player's captured seeds before that move
  static bool fogfals;    // the move being played is a false fire
  static bool loop;       // a repeating position is on the board
  static bool showPanelLose;
  static bool showPanelWin;
  static bool primeiroloop;  // the first repetition of the match has not been offered yet

  std::vector<std::string> possibleloopcases;  // positions seen in this match that may repeat

  void Awake() override;

  // --- Moves.
  static void CallValidarJogada(int pl, int camp);
  void ValidarJogada(int pl, int campo);
  engine::Routine MoverPedras(int idCampo, int idPlayer);
  void jogar(int pl, int camp);
  engine::Routine MovimentoFinalizado(int i, int j);
  void AfterMove();
  engine::Routine WaitPlayAI();
  // The capture test of a live pit: "row-pit" when it held 2 or 3 and was taken, else empty.
  std::string VerificaGanho(int idAdversario, int i);
  void SugestaoJogada(int campo);
  void NewGame();

  // --- Simulation on Master's scratch board.
  static bool SiMoverPedras(int idCampo, int idPlayer);
  static void SiVerificaGanho(int idAdversario, int idCamTab);
  static int Ondefica(int campo, int player);
  static bool podepassar(int player);
  static int totaloru();
  static int totalorusimulation();
  static int totaldeumlado(int lado);

  // --- Mobility count on the scratch board.
  static int totjog(int p);
  static int TaPassaOru(int k, int p);
  static int QuantosPassam(int a, int p);
  static int numjogadas(int p, int a, int e);
  static int Caso(int n, int a, int p);

  // --- After-move checks and endings.
  static void JaGanhou(int pl);
  static void JaPerdeu(int pl);
  void VerificaLoop();
  bool Loop();
  std::string boardState() const;
  void RegisterPossibleLoopCase();
  bool VerifyLoopCase();
  engine::Routine ClearPossibleLoopCases();
  void GiveUpSeeds();
  void TerminarLoop();
  void PdJogar();
  void CantPlay();
  // The false-fire panel's control: the false-fire count, with the turn passed to the player who
  // did not make the false fire.
  void FinalizarFogoFalso();

 private:
  OruManager* Seeds() const;
  ManagerMao* Hands() const;
  CanvasInGame* Canvas() const;
  // The scripted tutorial when this match is the Seca tutorial, else nullptr.
  SecaTutorial* ScriptedTutorial() const;
  void PlayPickUpSound();
  void PlayDropSound();
  void ShowPit(int row, int pit);
  void ShowStore(int player);
  void RemoveHintMarker();
  // An offline match ended by the players' choice is kept as such, so that a replay ends it too.
  void NoteEndedByChoice();
};

}  // namespace tabuleiro
