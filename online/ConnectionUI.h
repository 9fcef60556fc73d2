#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/multiplayer/Multiplayer.h"

namespace tabuleiro {
class QueryManager;
namespace engine {
class SceneObject;
}
}  // namespace tabuleiro

namespace tabuleiro::online {

// Takes the player from the menu's online choice to an online match: connects to the relay, logs
// in, creates or joins a two-player room named after level and variant, searches a widening
// window of levels for a waiting partner, trades the players' data and who moves first through
// user variables, and loads "Multiplayer". When nobody comes it can hand the player to a bot, in
// "MultiplayerBot".
class ConnectionUI : public engine::Component {
 public:
  std::string Host = "127.0.0.1";  // a setting
  int TcpPort = 9933;
  int WSPort = 8443;  // held as a setting; the connection is TCP
  std::string Zone = "BasicExamples";
  std::string playerOneName;
  std::string roomName;
  engine::SceneObject* scroll = nullptr;  // the waiting screen's picture list
  // Holds the CanvasManager that shows the opponent's card on the waiting screen.
  engine::SceneObject* canvasObject = nullptr;
  static bool Random;
  int playerVez = 0;
  int leveladversario = -1;
  std::vector<multiplayer::UserVariable> userVars;
  bool primeiro = false;
  bool playing = false;
  std::optional<std::string> fotoadversa;  // the opponent's 180 x 180 picture, once fetched
  std::string idfb;
  int i = 0;  // picture retries, shared by every fetch while the scene lives
  bool saiudala = false;
  QueryManager* QueryScript = nullptr;  // when not set, the one on "QueryObject"

  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  void OnLoginButton(bool random);
  void OnLoginButtonClick(const std::string& nomesala, const std::string& userName);
  void StopWaiting();
  void SairdaSala();
  // Hands a player who waits alone to a bot once one is free.
  void CallSimulate();
  engine::Routine YieldtoSimulateMultiplayer();
  // Waiting alone in a random search: the bot fallback may start.
  bool WaitingAlone() const;
  // The bot fallback is under way.
  bool Simulating() const;
  void GetRoom();
  engine::Routine SearchForBetterMatch(std::string tipo);
  bool EnterRandomRoom(const std::string& nameGameMode);
  void SendDadosPlayer();
  void SendVez(int vezSend);

 private:
  multiplayer::Multiplayer* Connection() const;
  void OnConnection(const multiplayer::Event& event);
  void OnLogin(const multiplayer::Event& event);
  void metodosCont(const multiplayer::Event& event);
  void OnUserVariables(const multiplayer::Event& event);
  engine::Routine CheckDadosSent();
  engine::Routine CallSendVez();
  engine::Routine Reconnect(std::string nomesala);
  engine::Routine LoadMatch();
  // The opponent's card on the waiting screen: its picture once fetched (the default avatar
  // without one), name and level. Then, when `continueHandshake`, the handshake goes on.
  engine::Routine ShowOpponent(bool continueHandshake);
  void ContinueHandshake();
  int Level() const;
  // Level, variant word and id: the room this player waits in.
  std::string OwnRoomName() const;

  // Back for a room the search found, which may be gone by now.
  bool joiningFound_ = false;
  // Its search and another's found each other's rooms at once: only the lower id joins now.
  bool crossed_ = false;
};

}  // namespace tabuleiro::online
