#pragma once

#include <array>

#include "ingame/CanvasInGame.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro {
class ManagerLanguageInGame;
class Master;
class QueryManager;
namespace engine {
class SceneObject;
class Text;
}  // namespace engine
}  // namespace tabuleiro

namespace tabuleiro::online {

// A match against a bot in the scene "MultiplayerBot", made to look like an online match against a
// person: the bot's identity comes from the back end (through the preference store), the stake is
// taken as online, the turn clock and the waiting text are those of an online match, the bot's
// details appear after a short random delay, and the rules add pauses before its moves. The
// variant's computer opponent plays the bot's side; there is no server connection.
class MultiplayerBot : public engine::Component {
 public:
  static constexpr const char* kObjectName = "MultiplayerBot";
  static constexpr int kTolerancia = 30;       // seconds of one absence
  static constexpr int kToleranciaTotal = 60;  // seconds of absence in a whole match
  // The bot's pauses, in game seconds: before a Pia move of the bot, and before any Seca sowing.
  static constexpr float kPiaPauseMin = 1.5f, kPiaPauseMax = 14.5f;
  static constexpr float kSecaPauseMin = 0.05f, kSecaPauseMax = 2.5f;
  // Whole game seconds between both pictures being in and the bot's details showing.
  static constexpr int kDetailsMin = 1, kDetailsMax = 5;

  // --- Scene values.
  Master* _master = nullptr;
  QueryManager* QueryScript = nullptr;
  engine::SceneObject* ModalidadeObject = nullptr;  // holds the rules components
  engine::SceneObject* canvasObject = nullptr;      // holds CanvasInGame
  engine::Text* waitingText = nullptr;
  ManagerLanguageInGame* language = nullptr;  // the waiting text's language
  // The pictures shown for a player without a social-network picture.
  Picture noPicture;

  // --- State.
  bool waiting = false;
  int tolerancia = kTolerancia;
  int toleranciatotal = kToleranciaTotal;
  std::array<Picture, 2> fotoPlayers{};  // [0] the bot's, [1] this player's
  std::string idfb;                      // the bot's social-network id
  int j = 0;                             // retries of the pictures' requests

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

  // A move of either side starts: the clock stops.
  void JogadaRecebida();
  // The turn goes to `vez`: its clock starts, and input opens on this player's turn.
  void SwitchVez(int vez);
  void RestartGame();
  void DescontarAposta();
  // The clock of the player to move ran out: this player's move is chosen at random, as online;
  // for the bot the waiting text blinks until its move comes.
  void TurnClockRanOut();
  engine::Routine WaitingForOpponent();

  // The bot is marked busy on the back end (after its details showed, until the match ended).
  bool botBusy() const { return botBusy_; }
  // The bot is free again for others: the match is over, or this player leaves it.
  void FreeBot();

 private:
  engine::Routine FirstTurn();
  engine::Routine Pictures();
  engine::Routine Tolerancia();
  void JogadaAleatoria();
  void ShowOpponentDetails(bool shown);
  // Marks the bot busy (1) or free (0) on the back end.
  void SetBotBusy(bool busy);
  // This player was away too long: the match ends as a lost connection would end it.
  void EndAbsent();
  CanvasInGame* Canvas() const;
  int Variant() const;

  bool botBusy_ = false;
};

}  // namespace tabuleiro::online
