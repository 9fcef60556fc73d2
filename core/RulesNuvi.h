#pragma once

#include <array>

#include "core/NuviSowing.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::engine {
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro {

class CanvasInGame;
class ManagerLanguageInGame;
class ManagerMao;
class NuviTutorial;
class OruManager;
class SoundInGame;
namespace online {
class MultiplayerBot;
}

// The rules of Nuvi, on the holder of the rules components ("Modalidades"): a match of rounds on
// the rules' own board in ring order, with pit ownership shared out between rounds, captures of
// four, the sweep at a round's end and the computer's moves. Moves are ring indexes 0 to 11.
class RulesNuvi : public engine::Component {
 public:
  // Label colours of the pits each player owns.
  static constexpr engine::Color kPlayer0Colour{0.16f, 0.35f, 0.78f, 0.92f};
  static constexpr engine::Color kPlayer1Colour{0.74f, 0.18f, 0.16f, 0.92f};

  ~RulesNuvi() override;

  // --- Scene values.
  engine::SceneObject* Campospl1 = nullptr;     // row 0's pit labels (child k: pit k)
  engine::SceneObject* Campospl2 = nullptr;     // row 1's pit labels
  engine::SceneObject* Manager = nullptr;       // holds OruManager, ManagerMao and Master
  engine::SceneObject* CanvasObject = nullptr;  // holds CanvasInGame
  engine::SceneObject* Modalidades = nullptr;   // this component's object
  SoundInGame* soundGame = nullptr;
  engine::SceneObject* roundBanner = nullptr;  // shown with the round's number
  engine::Text* roundText = nullptr;           // the banner's text
  ManagerLanguageInGame* offlineLanguage = nullptr;
  bool Multiplayer = false;
  engine::Template pojo;                       // the tutorial's pit marker
  online::MultiplayerBot* multiBot = nullptr;  // only in the bot match scene

  // --- Match state.
  NuviBoard valores{};         // seeds per ring index
  std::array<int, 2> seeds{};  // seeds captured in this round by player 0 and player 1
  int conquista = 6;           // pits player 0 owns
  int player = 0;              // who starts the next round
  bool animando = false;       // a move is being played
  static NuviBoard clonevalores;
  static int round;
  static int cloneconquista;
  static int cloneboardSeeds;
  static int boardSeeds;
  static engine::SceneObject* ModalidadeStatic;
  static engine::SceneObject* posjogClone;  // the tutorial marker shown now

  void Awake() override;
  void Start() override;

  static void CallValidarJogada(int pl, int cmp);
  void ValidarJogada(int pla, int campo);
  void Jogar(int i);
  engine::Routine PlayCoroutine(int indeceCasa);
  int JogadaAleatoria();
  engine::Routine JogadaAI();
  engine::Routine WaitToPlay();
  void NewGame();
  // Shows a capture of four: the counts are already taken by the move; the capture hand takes the
  // seed objects away.
  engine::Routine CapturarPedras(int vez, int indeceCasa, bool endedmove);
  engine::Routine LimparTabuleiro(int vez);
  engine::Routine NextRound();
  engine::Routine ShowRound();
  bool CamposVazio(int playerOfPits) const;
  void InserirCampos();
  void PutColor();
  static bool pertenceplayer(int r);
  void RemoveMarker();

  // No move, sweep or change of round is under way: the board is as the counts say.
  bool Settled() const;
  // A touch may be played now (the match goes on, the board is ready and no move is shown).
  bool TakesTouches() const;

 private:
  OruManager* Seeds() const;
  ManagerMao* Hands() const;
  CanvasInGame* Canvas() const;
  // The scripted tutorial when this match is the Nuvi tutorial, else nullptr.
  NuviTutorial* ScriptedTutorial() const;
  void ShowPit(int ring);
  void ShowStore(int pl);
  // Input for the player to move again, without a turn change.
  void OpenTurnAgain();
  void EndMatch(int total0, int total1);

  bool started_ = false;        // NewGame has run
  bool betweenRounds_ = false;  // from the start of the sweep until the next round's board is ready
};

}  // namespace tabuleiro
