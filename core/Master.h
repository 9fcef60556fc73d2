#pragma once

#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class Engine;
class Image;
class Log;
class SceneObject;
}  // namespace tabuleiro::engine
namespace tabuleiro::preferences {
class Preferences;
}

namespace tabuleiro {

class ManagerInGame;
namespace online {
class JogabilidadeOnline;
class MultiplayerBot;
}  // namespace online

// The match controller of a game scene, on "Manager": the board, whose turn it is, whether a
// touch on a pit is taken, the end flags, the scratch board for simulations and searches, the
// online turn clock, and the result of a match (totals, winner, counters, points, levels, coins).
// The match state is class-wide so that every component reaches it without a reference; it
// outlives a scene, which is why every match starts with InicializarCampo.
class Master : public engine::Component {
 public:
  ~Master() override;

  // --- Class-wide match state.
  static int sivez;                              // player whose move is being simulated on the scratch board
  static bool vsComputer;                        // the opponent is the computer ("numPlayer" 0)
  static int vez;                                // player to move
  static bool p2Play;                            // set whenever the turn passes to player 1
  static bool pdJogar;                           // a touch on a pit is taken now
  static std::vector<int> listpl1;               // non-empty pits of row 0 of the scratch board, ascending
  static std::vector<int> listpl2;               // the same for row 1
  static int numOru[2][6];                       // the live board: seeds in pit k of row p
  static int saveNumOru[2][6];                   // the scratch board
  static bool fim;                               // the match is over
  static int numPedras[2];                       // seeds captured by player 0 and player 1
  static int iteracoes;                          // moves completed in this match
  static bool terminou;                          // the end test has fired
  static bool jaganhou;                          // Seca: the player to move has 25 or more captured
  static bool japerdeu;                          // Seca: the other player has 25 or more captured
  static bool escolheterminar;                   // the players chose to end the match
  static int sugestao;                           // tutorials: the pit to touch
  static int somaPlayer1;                        // final total of player 0
  static int somaPlayer2;                        // final total of player 1
  static engine::SceneObject* CanvasStatic;      // the in-game interface (CanvasInGame)
  static engine::SceneObject* queryStatic;       // holder of QueryManager
  static bool multiplayerstatic;                 // this scene is the online match scene
  static engine::SceneObject* ModalidadeStatic;  // holder of the rules and the opponents
  static ManagerInGame* managerInGame;           // on "ManagerGui"

  // --- Scene values.
  engine::SceneObject* CanvasObject = nullptr;
  engine::SceneObject* queryObject = nullptr;
  engine::SceneObject* Modalidades = nullptr;
  online::JogabilidadeOnline* _jogabilidadeOnline = nullptr;  // the online match, for the turn clock
  online::MultiplayerBot* multiBot = nullptr;                 // the bot match, for the turn clock
  bool multiplayer = false;
  std::array<engine::Image*, 2> bar{};  // turn-clock bars of player 0 and player 1
  // Clock units of a turn: a tick takes 0.1 every 0.015 s, so 15 lasts 2.25 s; the online scene
  // sets a length a person can play in.
  float maxHealth = 15;
  float curHealth = 0;
  int vezPlayer = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  // --- Match control.
  void ActivarModalidade();
  void InicializarCampo();
  static void cloneArrayInicial();
  static void TrocarLado();
  static void VerifiCamposNotNull();
  static void Clone1(int (&arra1)[2][6], const int (&arra2)[2][6]);
  static bool CampoVazio(int idPlayer);
  static bool siCampoVazio(int player);
  static int siFogoFalso(int ve);
  // The turn goes to the other player.
  static void PassTurn();
  // The pause menu is open: input stays closed and no move starts until it closes.
  static bool Paused();
  static void DefinirVez();
  static void DefinirVezPia();
  static void FogoFalso();

  // --- Online turn clock.
  void ManagerVez(int turn);
  void StopInvoke();

  // --- Hints.
  void CallHintMove();
  void CallSugestao();
  engine::Routine MoveHint();
  void Sugestao();
  // Pia: marks the local player's best pit, searched with the rows swapped.
  void PiaHint();
  bool StartHint();  // whether a hint was started

  // --- End of match: totals, winner, counters, and online points, levels and coins.
  static void PontuacaoTotal();
  static void Cover();
  static void Vencedor();
  static void Finalizar();
  static void Pontos();
  static void Level();
  static int PontoProxLevel(int level);
  static void SetPontoProxLev(int tipo);
  // The same on a given store: the menu places the threshold with no game scene running.
  static void SetPontoProxLev(int tipo, preferences::Preferences& prefs, engine::Log& log);

 private:
  // The engine of the running game scene, reached through the class-wide scene references;
  // nullptr when no game scene is running.
  static engine::Engine* SceneEngine();
  static preferences::Preferences* Store();
  static void ShowTurn();
  // Locally, the player to move may touch a pit, unless the match is over or paused (the pause
  // menu's resume opens it then).
  static void OpenTurn();

  void StartHealth();
  void AdjustCurTimer();
  void DeceaseHealth();
  void SetHealthBar(float h);
};

}  // namespace tabuleiro
