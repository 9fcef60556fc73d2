#pragma once

#include <array>
#include <string>
#include <vector>

#include "ingame/CanvasInGame.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/multiplayer/Multiplayer.h"

namespace tabuleiro {
class Master;
namespace engine {
class Engine;
class SceneObject;
class Text;
}  // namespace engine
}  // namespace tabuleiro

namespace tabuleiro::online {

// An online match between two devices, on "Posicoes" of the scene "Multiplayer". Each device runs
// the whole rules on its own board and sees itself as player 0; the two stay in step through user
// variables of the room ConnectionUI set up: a move is sent as "campo" and played on both devices
// when the relay hands it back, the device that finishes showing it last hands the turn over, and
// the ends one side cannot see (a timeout, giving up, leaving, a lost connection) are announced.
class JogabilidadeOnline : public engine::Component {
 public:
  static constexpr const char* kObjectName = "Posicoes";
  static constexpr int kTolerancia = 30;       // seconds of one absence
  static constexpr int kToleranciaTotal = 60;  // seconds of absence in a whole match

  // The component of the running match scene; nullptr outside one.
  static JogabilidadeOnline* Of(engine::Engine& engine);

  static multiplayer::Multiplayer* connection;
  std::vector<multiplayer::UserVariable> userVariables;
  static int levadversario;  // the opponent's level; -1 until its match data came
  engine::SceneObject* QueryObject = nullptr;
  engine::SceneObject* GmObjPedido = nullptr;
  engine::SceneObject* panelRevenge = nullptr;
  engine::SceneObject* panelNoRevenge = nullptr;
  // The coins do not cover the stake (this platform has no rewarded video to offer).
  engine::SceneObject* panelMoedaInsufNoAds = nullptr;
  engine::SceneObject* ModalidadeObject = nullptr;
  engine::SceneObject* canvasObject = nullptr;
  Master* _master = nullptr;
  int tolerancia = kTolerancia;
  int toleranciatotal = kToleranciaTotal;
  std::array<Picture, 2> fotoPlayers{};  // [0] the opponent's, [1] this player's
  int j = 0;                             // retries of the pictures' requests
  std::string idfb;
  std::string nomeadversario;
  int jogparloop = 0;
  static bool pronto;  // one of the two devices has finished showing the current move
  bool jamandei = false;
  bool revengealreadysent = false;
  bool waiting = false;
  engine::Text* waitingText = nullptr;

  ~JogabilidadeOnline() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

  void sendVariavelUpdate(const std::string& variavel, int campo);
  // A move the rules took from this player: sent as "campo", with the turn clock stopped; both
  // devices play it when the relay hands it back.
  void SendMove(int campo);
  void SendDadosPlayer();
  void SwitchVez(int vez);
  void JogadaAleatoria();
  engine::Routine WaitingForOpponent();
  void StartWaiting();
  void RequestEndLoop(int valor);
  void SendRevenge();
  void RevengeYes();
  void RevengeNo();
  void ClosedNoRevenge();
  void SendPedido();
  void AceitarPedido();
  void DescontarAposta();
  void TerminarJogo(int pedradver);
  void SairdaSala();

  // The match has started (the opponent's data came) and is not over.
  bool Running() const;

 private:
  void OnUserVariables(const multiplayer::Event& event);
  void OnOwnVariable(const std::string& name, const multiplayer::User& user);
  void OnOpponentVariable(const std::string& name, const multiplayer::User& user);
  void OnMatchData(const multiplayer::User& opponent);
  void OnRevenge(int value);
  void OnRequestEndLoop(int value);
  void OnOpponentLeft();
  void OnConnectionLost(const multiplayer::Event& event);
  // The pit as this device's rules play a move of `player` sent as `campo`.
  int PitFor(int campo, int player) const;
  // `player` may play `pit` now: its turn, no move being shown, seeds in the pit.
  bool Playable(int pit, int player) const;
  // Plays a delivered move for `player` (0 this player, 1 the opponent) on the rules of the
  // variant, then tells the other device it is shown.
  engine::Routine PlayMove(int campo, int player);
  void MoveShown(int player);
  engine::Routine Tolerancia();
  engine::Routine WatchRefusedLoop();
  engine::Routine Restart();
  void EndWithTotal(int total);
  void EndOpponentGone();
  void ShowPlayers();
  // The opponent's social-network picture, then this player's own, each shown when it comes.
  engine::Routine Pictures();
  int Variant() const;
  engine::Component* Rules() const;
  CanvasInGame* Canvas() const;
};

}  // namespace tabuleiro::online
