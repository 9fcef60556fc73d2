/*
 * Plays Seca on the live board, from a touched pit to the change of turn. ValidarJogada filters
 * the touch and either sends it to the online relay or starts MoverPedras, which first simulates
 * the move to detect a false fire, then sows seed by seed and hands the landing pit to
 * MovimentoFinalizado for the captures. A normal move ends in AfterMove, which passes the turn; a
 * false fire ends the match instead. Master holds the shared boards, stores, turn and input flag,
 * and the fixed routine names keep a second move from starting over a running one.
 */
#include "core/RegraSeca.h"

#include <string>

#include "core/ManagerMao.h"
#include "core/Master.h"
#include "core/MatchRecorder.h"
#include "core/OruManager.h"
#include "core/PitMarker.h"
#include "core/PreferenceKeys.h"
#include "core/SecaSowing.h"
#include "core/SecaTutorial.h"
#include "core/StoredValue.h"
#include "ingame/CanvasInGame.h"
#include "ingame/SoundInGame.h"
#include "online/JogabilidadeOnline.h"
#include "online/MultiplayerBot.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

using engine::Routine;
using engine::SceneObject;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;

SceneObject* RegraSeca::panelfogofals = nullptr;
SceneObject* RegraSeca::panelMsmWinStatic = nullptr;
SceneObject* RegraSeca::panelMsmLoseStatic = nullptr;
SceneObject* RegraSeca::ModalidadeStatic = nullptr;
SceneObject* RegraSeca::posjogClone = nullptr;
int RegraSeca::elecomeu = 0;
int RegraSeca::eucomi = 0;
// The mover's store as it stood when the false fire was found, before any capture on the live
// board.
int RegraSeca::pontofalso = 0;
bool RegraSeca::fogfals = false;
bool RegraSeca::loop = false;
bool RegraSeca::showPanelLose = true;
bool RegraSeca::showPanelWin = true;
bool RegraSeca::primeiroloop = true;

namespace {

constexpr double kAfterPickUp = 0.08;    // game seconds
constexpr double kAfterMove = 0.08;      // game seconds
constexpr double kBeforeCapture = 0.17;  // game seconds
constexpr double kComputerDelay = 0.51;  // real seconds before the computer thinks
constexpr const char* kMoveRoutine = "MoverPedras";
constexpr const char* kComputerRoutine = "WaitPlayAI";

bool ValidPit(int row, int pit) {
  return row >= 0 && row < 2 && pit >= 0 && pit < 6;
}

}  // namespace

// Each panel or holder copy is cleared only if it is still this component's own, so one destroyed
// late does not wipe what a newer component set in Awake.
RegraSeca::~RegraSeca() {
  // The class-wide copies outlive the scene; never leave them pointing into a freed one.
  if (panelfogofals == PanelFogoFalso) panelfogofals = nullptr;
  if (panelMsmWinStatic == panelMsmWin) panelMsmWinStatic = nullptr;
  if (panelMsmLoseStatic == panelMsmLose) panelMsmLoseStatic = nullptr;
  if (ModalidadeStatic == Modalidades) ModalidadeStatic = nullptr;
  posjogClone = nullptr;
}

void RegraSeca::Awake() {
  panelfogofals = PanelFogoFalso;
  panelMsmWinStatic = panelMsmWin;
  panelMsmLoseStatic = panelMsmLose;
  ModalidadeStatic = Modalidades;
  posjogClone = nullptr;
}

OruManager* RegraSeca::Seeds() const {
  return Manager ? Manager->GetComponent<OruManager>() : nullptr;
}
ManagerMao* RegraSeca::Hands() const {
  return Manager ? Manager->GetComponent<ManagerMao>() : nullptr;
}
CanvasInGame* RegraSeca::Canvas() const {
  return CanvasObject ? CanvasObject->GetComponent<CanvasInGame>() : nullptr;
}

// Gives nullptr unless the script is running, so a plain null test before each hook is enough to
// leave normal matches untouched.
SecaTutorial* RegraSeca::ScriptedTutorial() const {
  auto* tutorial = object().GetComponent<SecaTutorial>();
  return tutorial && tutorial->Running() ? tutorial : nullptr;
}

void RegraSeca::PlayPickUpSound() {
  if (soundGame) soundGame->PlayApanharPedras();
}
void RegraSeca::PlayDropSound() {
  if (soundGame) soundGame->PlayDeixarPedra();
}
void RegraSeca::ShowPit(int row, int pit) {
  if (CanvasInGame* canvas = Canvas()) canvas->Atualizar_Campo(row, pit, Master::numOru[row][pit]);
}
void RegraSeca::ShowStore(int player) {
  if (CanvasInGame* canvas = Canvas()) canvas->Atualizar_Placar(player, Master::numPedras[player]);
}
void RegraSeca::RemoveHintMarker() {
  if (posjogClone) posjogClone->Destroy();
  posjogClone = nullptr;
}

// Static entry for touches, which have no component at hand. A disabled component ignores them.
void RegraSeca::CallValidarJogada(int pl, int camp) {
  auto* seca = ModalidadeStatic ? ModalidadeStatic->GetComponent<RegraSeca>() : nullptr;
  if (seca && seca->enabled()) seca->ValidarJogada(pl, camp);
}

void RegraSeca::ValidarJogada(int pl, int campo) {
  // The range test comes first because both values index numOru below.
  if (!ValidPit(pl, campo)) return;
  // A finished or paused match, or a move still on its way, takes no touch whatever opened input
  // again.
  if (pl != Master::vez || !Master::pdJogar || Master::fim || Master::Paused() || IsRunning(kMoveRoutine))
    return;
  if (Master::numOru[pl][campo] == 0) return;
  // Input closes before the last checks. A refusal opens it again so that another pit can be
  // chosen; an accepted move leaves it closed.
  Master::pdJogar = false;
  // A player must feed an opponent without seeds whenever a pit can.
  if (Master::CampoVazio(1 - Master::vez) && SecaSowing::Ondefica(Master::numOru, campo, pl) < 0) {
    Master::pdJogar = true;
    return;
  }
  // The value 2 is the Seca tutorial (variant 1, plus 1), where only the suggested pit is
  // accepted.
  if (engine().preferences().GetInt(keys::kTutorial) == 2 && campo != Master::sugestao) {
    Master::pdJogar = true;
    return;
  }
  if (Multiplayer) {
    // Both devices play the move when the relay hands it back.
    if (auto* online = online::JogabilidadeOnline::Of(engine())) online->SendMove(campo);
    // Nothing has moved yet and input stays closed, so the player cannot send a second pit while
    // the relay has the first.
    return;
  }
  jogar(pl, campo);
}

void RegraSeca::jogar(int pl, int camp) {
  StartRoutine(MoverPedras(camp, pl), kMoveRoutine);
}

Routine RegraSeca::MoverPedras(int idCampo, int idPlayer) {
  const preferences::Preferences& prefs = engine().preferences();
  // The recorder numbers the pits 0 to 11 across both rows: pit 2 of row 1 is 2 + 6 * 1 = 8.
  if (auto* recorder = Manager ? Manager->GetComponent<MatchRecorder>() : nullptr)
    recorder->Played(idPlayer, idCampo + 6 * idPlayer);
  // The flag is class-wide and may still hold the result of an earlier match, so it is cleared
  // before this move is judged.
  fogfals = false;
  Master::sivez = idPlayer;
  if (multiBot) {
    // Against a bot every move, either side's, comes after a network's delay.
    multiBot->JogadaRecebida();
    co_await WaitForSeconds{engine().random().Range(online::MultiplayerBot::kSecaPauseMin,
                                                    online::MultiplayerBot::kSecaPauseMax)};
  }
  // The simulation starts from the live board, which the scratch board equals between moves.
  Master::cloneArrayInicial();
  SiMoverPedras(idCampo, idPlayer);
  // Decided before the live board changes, because the captures need to know from the first pit on
  // whose store they fill.
  if (Master::siFogoFalso(1 - idPlayer) != 0) {
    pontofalso = Master::numPedras[idPlayer];
    fogfals = true;
  }

  SecaTutorial* script = ScriptedTutorial();
  // Kept for the whole sowing so that the same hand carries every seed.
  const int mao = Master::vez;
  PlayPickUpSound();
  if (ManagerMao* hands = Hands()) co_await hands->MoverMao(mao, idPlayer, idCampo, 0);
  if (OruManager* seeds = Seeds()) seeds->PedrasNaMao(mao, idCampo + 6 * idPlayer);
  RemoveHintMarker();
  if (script) co_await script->SeedsTaken();
  co_await WaitForSeconds{kAfterPickUp};

  int n = Master::numOru[idPlayer][idCampo];
  Master::numOru[idPlayer][idCampo] = 0;
  ShowPit(idPlayer, idCampo);
  SecaPit at{idPlayer, idCampo};
  while (n > 0) {
    at = SecaSowing::NextPit(at);
    // The skip does not use up a seed. With 12 seeds the eleven other pits get one each, the
    // origin is passed over, and the last seed falls in the first pit sown, its second from this
    // move.
    if (at.row == idPlayer && at.pit == idCampo) continue;  // the origin never gets its own seeds
    // Called before n drops, so the count includes the seed about to fall: a pit of 4 reports 4,
    // 3, 2, 1.
    if (script) script->SeedsLeft(n);
    if (ManagerMao* hands = Hands()) co_await hands->MoverMao(mao, at.row, at.pit, 1);
    if (OruManager* seeds = Seeds()) co_await seeds->PedraNoCampo(mao, at.pit + 6 * at.row);
    PlayDropSound();
    ++Master::numOru[at.row][at.pit];
    --n;
    ShowPit(at.row, at.pit);
  }
  if (script) co_await script->LastSeed(at.row, idPlayer);
  co_await MovimentoFinalizado(at.row, at.pit);
  co_await WaitForSeconds{kAfterMove};
  if (script) co_await script->AfterMove();

  const bool tutorial = ReadStoredInt(engine(), keys::kTutorial, stored::kTutorial) != 0;
  // After a normal move the turn has already changed, so the tests below concern the player about
  // to move. They run for the local player, or for both when two share the device.
  if (!tutorial && !Master::fim && (Master::vez == 0 || prefs.GetInt(keys::kNumPlayer) == 1)) {
    JaGanhou(Master::vez);
    JaPerdeu(Master::vez);
    VerificaLoop();
  }
  if (multiBot) multiBot->SwitchVez(Master::vez);
  // Started whoever is to move; WaitPlayAI itself gives up when it is not the computer's turn.
  if (Master::vsComputer && !tutorial) StartRoutine(WaitPlayAI(), kComputerRoutine);
}

// Takes the captures for a last seed in pit j of row i, then either passes the turn or ends the
// match. Master::vez must still be the mover here, since VerificaGanho picks the store from it.
Routine RegraSeca::MovimentoFinalizado(int i, int j) {
  const int mover = Master::vez;
  // A false fire hands its captures to the opponent, whose hand takes them.
  const int receiver = fogfals ? 1 - mover : mover;
  if (fogfals) {
    if (ManagerMao* hands = Hands()) {
      co_await hands->LevantarMao(mover);
      co_await hands->ResetPosition(mover);
    }
  }
  // Captures happen only when the last seed fell in the opponent's row.
  if (i != mover) {
    SecaTutorial* script = ScriptedTutorial();
    // Walks back from the landing pit and stops at the first pit that cannot be taken. Landing in
    // pit 3 with pits 3 and 2 capturable but not pit 1 takes two pits, and pit 0 is not looked at.
    for (int l = j; l >= 0; --l) {
      if (script) script->ChainTest(j - l);
      // This call already empties the pit and credits the store; the display catches up below,
      // once the hand has arrived.
      if (VerificaGanho(i, l).empty()) break;
      PlayPickUpSound();
      if (ManagerMao* hands = Hands()) co_await hands->MoverMao(receiver, i, l, 0);
      co_await WaitForSeconds{kBeforeCapture};
      ShowPit(i, l);
      ShowStore(receiver);
      if (OruManager* seeds = Seeds()) seeds->PedrasNaMao(receiver, l + 6 * i);
      if (ManagerMao* hands = Hands()) co_await hands->LevantarMao(receiver);
    }
    if (ManagerMao* hands = Hands()) co_await hands->LevantarMao(receiver);
  }
  if (ManagerMao* hands = Hands()) co_await hands->ResetPosition(receiver);
  if (OruManager* seeds = Seeds()) co_await seeds->ComerPedras(receiver);
  if (!fogfals) {
    AfterMove();
    co_return;
  }
  // AfterMove is skipped, so the turn and the move count stay as they were, and the finished flag
  // stops further touches and computer moves.
  Master::fim = true;
  if (panelfogofals) panelfogofals->SetActive(true);
}

// Takes pit i of row idAdversario if its count allows it and returns its name, such as "1-3"; an
// empty result means nothing was taken. The store chosen here must match the receiver in
// MovimentoFinalizado.
std::string RegraSeca::VerificaGanho(int idAdversario, int i) {
  int& pit = Master::numOru[idAdversario][i];
  if (!SecaSowing::Capturable(pit)) return {};
  Master::numPedras[fogfals ? 1 - Master::vez : Master::vez] += pit;
  pit = 0;
  return std::to_string(idAdversario) + "-" + std::to_string(i);
}

void RegraSeca::AfterMove() {
  ++Master::iteracoes;
  // The scratch board is brought level with the live one after the captures, ready for the next
  // simulation.
  Master::cloneArrayInicial();
  Master::VerifiCamposNotNull();
  Master::DefinirVez();
  // Stored after DefinirVez, so the preference holds the player who moves next.
  engine().preferences().SetInt(keys::kVez, Master::vez);
}

Routine RegraSeca::WaitPlayAI() {
  co_await WaitForSecondsRealtime{kComputerDelay};
  engine().log().Write("On Wait Play: " + std::to_string(Master::vez));
  // Tested after the delay, as the turn, the match or a running move may have changed meanwhile.
  if (Master::vez != 1 || Master::fim || IsRunning(kMoveRoutine)) co_return;
  auto* ai = object().GetComponent<AiSecaMedio>();
  if (!ai) co_return;
  co_await ai->JogadaAI();
  // The computer may think under the pause menu, but its move waits for the game to go on.
  co_await engine::WaitWhile([] { return Master::Paused(); });
  // JogadaAI leaves its choice in this class-wide field instead of returning it.
  const int campo = AiSecaMedio::idCampo;
  // The match may have ended while the computer thought or the game was paused. ValidPit has to
  // precede the board lookup, because the choice may be out of range.
  if (Master::fim || !ValidPit(1, campo) || Master::numOru[1][campo] == 0) {
    engine().log().Write("The computer found no pit to play: " + std::to_string(campo));
    co_return;
  }
  StartRoutine(MoverPedras(campo, 1), kMoveRoutine);
}

void RegraSeca::SugestaoJogada(int campo) {
  // Over the pit of the player to move (the local player's, or either of two sharing the device).
  if (!HintForPlayerToMove(engine()) || !ValidPit(Master::vez, campo) || !pojo.build) return;
  engine::SceneObject* marker = PlacePitMarker(engine(), pojo, Master::vez, campo);
  // The old marker goes only once the new one exists, so a failed placement leaves the current
  // hint in view.
  if (!marker) return;
  RemoveHintMarker();
  posjogClone = marker;
}

void RegraSeca::NewGame() {
  // These flags are class-wide and outlive a scene, so each match has to reset them or it would
  // start with the values of the last one.
  loop = false;
  Master::cloneArrayInicial();
  Master::jaganhou = false;
  showPanelLose = showPanelWin = true;
  // The pieces may announce a ready board more than once; the computer moves once.
  if (Master::vsComputer && Master::vez == 1 && !IsRunning(kComputerRoutine))
    StartRoutine(WaitPlayAI(), kComputerRoutine);
}

}  // namespace tabuleiro
