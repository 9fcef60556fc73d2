#include "core/RegraPia.h"

#include <string>

#include "core/ManagerMao.h"
#include "core/Master.h"
#include "core/MatchRecorder.h"
#include "core/OruManager.h"
#include "core/PiaSowing.h"
#include "core/PiaTutorial.h"
#include "core/PitMarker.h"
#include "core/PreferenceKeys.h"
#include "ingame/CanvasInGame.h"
#include "ingame/SoundInGame.h"
#include "online/JogabilidadeOnline.h"
#include "online/MultiplayerBot.h"
#include "opponents/AiPiaMedio.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

using engine::Routine;
using engine::SceneObject;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;

SceneObject* RegraPia::ModalidadeStatic = nullptr;
SceneObject* RegraPia::posjogClone = nullptr;
bool RegraPia::podeMover = true;

namespace {

constexpr double kAfterPickUp = 0.15;      // game seconds before the lifted pit is emptied
constexpr double kAfterRelayLift = 0.05;   // game seconds
constexpr double kBeforeCapture = 0.35;    // game seconds from the hand's start to the capture
constexpr double kBetweenCaptures = 0.15;  // game seconds
constexpr double kAfterMove = 0.3;         // game seconds
constexpr double kAfterTurn = 0.15;        // game seconds
constexpr double kComputerPause = 0.2;     // game seconds before the computer answers
constexpr float kFirstMoveMin = 4.2f;      // real seconds before the computer opens a match
constexpr float kFirstMoveMax = 10.2f;
constexpr const char* kMoveRoutine = "MoverPedras";
constexpr const char* kComputerRoutine = "ComputerTurn";
constexpr const char* kCaptureHand = "CaptureHand";

bool ValidPit(int row, int pit) {
  return row >= 0 && row < 2 && pit >= 0 && pit < 6;
}

int Ring(SecaPit at) {
  return at.pit + 6 * at.row;
}

}  // namespace

RegraPia::~RegraPia() {
  // The class-wide copies outlive the scene; never leave them pointing into a freed one.
  if (ModalidadeStatic == Modalidades) ModalidadeStatic = nullptr;
  posjogClone = nullptr;
}

void RegraPia::Awake() {
  ModalidadeStatic = Modalidades;
  posjogClone = nullptr;
  podeMover = true;
}

OruManager* RegraPia::Seeds() const {
  return Manager ? Manager->GetComponent<OruManager>() : nullptr;
}
ManagerMao* RegraPia::Hands() const {
  return Manager ? Manager->GetComponent<ManagerMao>() : nullptr;
}
CanvasInGame* RegraPia::Canvas() const {
  return CanvasObject ? CanvasObject->GetComponent<CanvasInGame>() : nullptr;
}
PiaTutorial* RegraPia::ScriptedTutorial() const {
  auto* tutorial = object().GetComponent<PiaTutorial>();
  return tutorial && tutorial->Running() ? tutorial : nullptr;
}
void RegraPia::PlayPickUpSound() {
  if (soundGame) soundGame->PlayApanharPedras();
}
void RegraPia::PlayDropSound() {
  if (soundGame) soundGame->PlayDeixarPedra();
}
void RegraPia::ShowPit(int row, int pit, int value) {
  if (CanvasInGame* canvas = Canvas()) canvas->Atualizar_Campo(row, pit, value);
}
void RegraPia::ShowStore(int player) {
  if (CanvasInGame* canvas = Canvas()) canvas->Atualizar_Placar(player, Master::numPedras[player]);
}
void RegraPia::RemoveMarker() {
  if (posjogClone) posjogClone->Destroy();
  posjogClone = nullptr;
}

void RegraPia::CallValidarJogada(int pl, int cmp) {
  auto* pia = ModalidadeStatic ? ModalidadeStatic->GetComponent<RegraPia>() : nullptr;
  if (pia && pia->enabled()) pia->ValidarJogada(pl, cmp);
}

void RegraPia::ValidarJogada(int pl, int campo) {
  if (!ValidPit(pl, campo)) return;
  // Input reopens with the turn change, a moment before the move's routine ends; a finished or
  // paused match, or a move still on its way, takes no touch.
  if (pl != Master::vez || !Master::pdJogar || Master::fim || Master::Paused() || IsRunning(kMoveRoutine))
    return;
  if (Master::numOru[pl][campo] == 0) return;
  // An opponent without seeds must be fed directly when this pit's seeds can.
  if (Master::CampoVazio(1 - pl) && !PiaSowing::ReachesOtherRow(Master::numOru, campo, pl)) return;
  // In the tutorial only the marked pit is played.
  if (ScriptedTutorial() && campo != Master::sugestao) return;
  Master::pdJogar = false;
  if (Multiplayer) {
    // Both devices play the move when the relay hands it back.
    if (auto* online = online::JogabilidadeOnline::Of(engine())) online->SendMove(campo);
    return;
  }
  engine().log().Write("Sugestao Jogada");
  StartRoutine(MoverPedras(campo, pl), kMoveRoutine);
}

Routine RegraPia::MoverPedras(int idCampo, int idPlayer) {
  engine().log().Write("Called Mover Pedras");
  Master::cloneArrayInicial();
  Master::VerifiCamposNotNull();
  if (multiBot) multiBot->JogadaRecebida();
  if (!podeMover) co_return;
  // No pit to play (the computer found none): nothing moves and the turn stays.
  if (!ValidPit(idPlayer, idCampo) || Master::numOru[idPlayer][idCampo] == 0) {
    Master::cloneArrayInicial();
    Master::VerifiCamposNotNull();
    co_return;
  }
  if (auto* recorder = Manager ? Manager->GetComponent<MatchRecorder>() : nullptr)
    recorder->Played(idPlayer, idCampo + 6 * idPlayer);
  podeMover = false;
  Master::p2Play = true;
  const int mao = Master::vez;
  PiaTutorial* script = ScriptedTutorial();

  SecaPit at{idPlayer, idCampo};
  PlayPickUpSound();
  if (ManagerMao* hands = Hands()) co_await hands->MoverMao(mao, at.row, at.pit, 0);
  if (OruManager* seeds = Seeds()) seeds->PedrasNaMao(mao, Ring(at));
  ShowPit(at.row, at.pit, 0);
  if (script) co_await script->SeedsTaken();
  RemoveMarker();
  int n = Master::numOru[at.row][at.pit];
  co_await WaitForSeconds{kAfterPickUp};
  Master::numOru[at.row][at.pit] = 0;

  for (int sowings = 1;; ++sowings) {
    while (n > 0) {
      at = SecaSowing::NextPit(at);
      --n;
      PlayDropSound();
      if (ManagerMao* hands = Hands()) co_await hands->MoverMao(mao, at.row, at.pit, 1);
      if (OruManager* seeds = Seeds()) co_await seeds->PedraNoCampo(mao, Ring(at));
      ++Master::numOru[at.row][at.pit];
      ShowPit(at.row, at.pit, Master::numOru[at.row][at.pit]);
    }
    const int c = Master::numOru[at.row][at.pit];
    // The last sowing the move may make, ending on an occupied pit, stops the move there.
    if (c > 1 && !PiaSowing::Relays(c, sowings)) break;
    if (c > 1) {
      if (script) co_await script->Relay(at.row, c);
      n = c;
      PlayPickUpSound();
      if (ManagerMao* hands = Hands()) co_await hands->MoverMao(mao, at.row, at.pit, 0);
      if (OruManager* seeds = Seeds()) seeds->PedrasNaMao(mao, Ring(at));
      ShowPit(at.row, at.pit, 0);
      co_await WaitForSeconds{kAfterRelayLift};
      Master::numOru[at.row][at.pit] = 0;
      continue;
    }
    if (script) co_await script->LandedAlone(at.row, c);
    const SecaPit facing = PiaSowing::Facing(at);
    if (at.row == Master::vez && Master::numOru[facing.row][facing.pit] > 0) {
      PlayPickUpSound();
      co_await CapturarPedras(Master::vez, at.row, at.pit);
      PlayPickUpSound();
      co_await WaitForSeconds{kBetweenCaptures};
      co_await CapturarPedras(Master::vez, facing.row, facing.pit);
    }
    break;
  }

  podeMover = true;
  StopRoutine(kCaptureHand);
  if (ManagerMao* hands = Hands()) co_await hands->ResetPosition(mao);
  if (OruManager* seeds = Seeds()) co_await seeds->ComerPedras(mao);
  if (script) co_await script->SeedsPutAway();
  co_await WaitForSeconds{kAfterMove};

  ++Master::iteracoes;
  Master::DefinirVezPia();
  engine().preferences().SetInt(keys::kVez, Master::vez);
  co_await WaitForSeconds{kAfterTurn};

  if (FimdoJogo()) {
    // The turn change opened input a moment ago; a finished match takes no touch.
    Master::pdJogar = false;
    if (!Master::fim) Master::PontuacaoTotal();
  } else if (Master::vsComputer) {
    // A bot answers after a person's thinking time.
    double pause = kComputerPause;
    if (multiBot) {
      multiBot->SwitchVez(Master::vez);
      pause =
          engine().random().Range(online::MultiplayerBot::kPiaPauseMin, online::MultiplayerBot::kPiaPauseMax);
    }
    if (Master::vez == 1) StartRoutine(ComputerTurn(pause), kComputerRoutine);
  }
  Master::cloneArrayInicial();
  Master::VerifiCamposNotNull();
  if (script) script->AfterMove();
}

Routine RegraPia::CapturarPedras(int vez, int pl, int cmp) {
  // The hand sets off; the seeds are taken a fixed time later, wherever it has got to.
  StopRoutine(kCaptureHand);
  if (ManagerMao* hands = Hands()) StartRoutine(hands->MoverMao(vez, pl, cmp, 0), kCaptureHand);
  co_await WaitForSeconds{kBeforeCapture};
  if (OruManager* seeds = Seeds()) seeds->PedrasNaMao(vez, cmp + 6 * pl);
  ShowPit(pl, cmp, 0);
  Master::numPedras[vez] += Master::numOru[pl][cmp];
  Master::numOru[pl][cmp] = 0;
  ShowStore(vez);
}

Routine RegraPia::ComputerTurn(double pause) {
  co_await WaitForSeconds{pause};
  co_await engine::WaitWhile([] { return Master::Paused(); });
  PlayComputerMove();
}

Routine RegraPia::WaitToPlay() {
  if (!Master::vsComputer || Master::vez != 1) co_return;
  co_await WaitForSecondsRealtime{engine().random().Range(kFirstMoveMin, kFirstMoveMax)};
  // The opening pause runs in real time, also under the pause menu; the move waits for the game.
  co_await engine::WaitWhile([] { return Master::Paused(); });
  PlayComputerMove();
}

void RegraPia::PlayComputerMove() {
  if (Master::fim || Master::vez != 1 || IsRunning(kMoveRoutine)) return;
  auto* ai = object().GetComponent<AiPiaMedio>();
  if (!ai) return;
  StartRoutine(MoverPedras(ai->JogadaAI(), 1), kMoveRoutine);
}

void RegraPia::NewGame() {
  podeMover = true;
  // The pieces may announce a ready board more than once; the computer opens once.
  if (!IsRunning(kComputerRoutine) && !IsRunning(kMoveRoutine)) StartRoutine(WaitToPlay(), kComputerRoutine);
}

bool RegraPia::FimdoJogo() {
  return Master::CampoVazio(Master::vez) || Master::CampoVazio(1 - Master::vez);
}

void RegraPia::Tutorial(int seque) {
  Master::sugestao = seque;
  auto* pia = ModalidadeStatic ? ModalidadeStatic->GetComponent<RegraPia>() : nullptr;
  if (!pia || !HintForPlayerToMove(pia->engine())) return;
  RemoveMarker();
  posjogClone = PlacePitMarker(pia->engine(), pia->pojo, Master::vez, seque);
}

}  // namespace tabuleiro
