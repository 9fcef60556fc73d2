#include "online/MultiplayerBot.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "backend/QueryManager.h"
#include "core/ManagerPiece.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "core/StoredValue.h"
#include "ingame/ManagerInGame.h"
#include "ingame/ManagerLanguageInGame.h"
#include "ingame/PanelParts.h"
#include "online/PlayerPictures.h"
#include "online/WaitingBlink.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"
#include "social/FBManager.h"

namespace tabuleiro::online {

using engine::Routine;

namespace {

constexpr double kFirstTurnDelay = 3.2;  // game seconds before the first turn opens
constexpr double kAbsenceStep = 1.0;     // real seconds per step of the absence countdown
constexpr int kSeeds = 48;
constexpr const char* kWaitingRoutine = "WaitingForOpponent";
constexpr const char* kToleranciaRoutine = "Tolerancia";

bool ResultShown(const CanvasInGame* canvas) {
  if (!canvas) return false;
  for (const engine::SceneObject* panel : {canvas->panelWin, canvas->panelLose, canvas->panelDraw})
    if (panel && panel->activeSelf()) return true;
  return false;
}

}  // namespace

CanvasInGame* MultiplayerBot::Canvas() const {
  return canvasObject ? canvasObject->GetComponent<CanvasInGame>() : nullptr;
}

int MultiplayerBot::Variant() const {
  return ReadStoredInt(engine(), keys::kTipoJogo, stored::kVariant);
}

void MultiplayerBot::Awake() {
  preferences::Preferences& prefs = engine().preferences();
  prefs.SetInt(keys::kFirstPlayerMulti, engine().random().Range(0, 2));
  DescontarAposta();
  Master::vsComputer = true;
  // A person's details take a moment to come over the network.
  ShowOpponentDetails(false);
  StartRoutine(FirstTurn(), "FirstTurn");
}

void MultiplayerBot::Start() {
  if (waitingText && language) waitingText->text = language->Text("WaitingForPlayer");
  StartRoutine(WaitingForOpponent(), kWaitingRoutine);
  StartRoutine(Pictures(), "Pictures");
}

void MultiplayerBot::ShowOpponentDetails(bool shown) {
  CanvasInGame* canvas = Canvas();
  if (!canvas || !canvas->panelOpponent) return;
  // The picture (with the level) and the name; the store and the clock stay.
  for (int child : {0, 1}) SetShown(canvas->panelOpponent->Child(child), shown);
}

void MultiplayerBot::Update() {
  // The bot is free again as soon as its match is over, so that another player may meet it.
  if (ResultShown(Canvas())) FreeBot();
}

void MultiplayerBot::FreeBot() {
  if (botBusy_) SetBotBusy(false);
}

Routine MultiplayerBot::FirstTurn() {
  co_await engine::WaitForSeconds{kFirstTurnDelay};
  SwitchVez(ReadStoredInt(engine(), keys::kFirstPlayer, stored::kFirstPlayer));
  waiting = true;
}

Routine MultiplayerBot::WaitingForOpponent() {
  return BlinkWhileWaiting(waitingText, waiting);
}

Routine MultiplayerBot::Pictures() {
  fotoPlayers = {noPicture, noPicture};
  idfb = engine().preferences().GetString(keys::kIdFBAdversario);
  // Named, not a temporary of the co_await: the compiler would destroy its arguments twice.
  Routine fetch = FetchPlayerPictures(engine(), {idfb, FBManager::GetFBIdOrNulo(engine())}, fotoPlayers, j);
  co_await std::move(fetch);
  co_await engine::WaitForSeconds{static_cast<double>(engine().random().Range(kDetailsMin, kDetailsMax + 1))};
  CanvasInGame* canvas = Canvas();
  if (!ResultShown(canvas)) SetBotBusy(true);
  if (!canvas) co_return;
  canvas->UpdatePhotoPlayers(fotoPlayers[1], fotoPlayers[0]);
  canvas->UpdateInfoPlayers();
  ShowOpponentDetails(true);
}

void MultiplayerBot::SetBotBusy(bool busy) {
  botBusy_ = busy;
  if (!QueryScript) return;
  const int bot = ReadStoredInt(engine(), keys::kIdAdversario, stored::kCount);
  QueryScript->StartRoutine(QueryScript->SetBotBusy(bot, busy ? 1 : 0), "SetBotBusy");
}

void MultiplayerBot::DescontarAposta() {
  preferences::Preferences& prefs = engine().preferences();
  const int aposta = ReadStoredInt(engine(), keys::kAposta, stored::kCount);
  prefs.SetInt(keys::kMoeda, ReadStoredInt(engine(), keys::kMoeda, stored::kCount) - aposta);
  if (QueryScript) QueryScript->SetPlayerMoeda(-aposta);
}

void MultiplayerBot::JogadaRecebida() {
  waiting = false;
  if (_master) _master->StopInvoke();
}

void MultiplayerBot::SwitchVez(int vez) {
  if (Master::fim || !_master) return;
  _master->ManagerVez(vez);
  if (Master::managerInGame) Master::managerInGame->ShowVez(Master::vez);
}

void MultiplayerBot::TurnClockRanOut() {
  if (Master::fim) return;
  if (Master::vez == 0) {
    JogadaAleatoria();
    return;
  }
  waiting = true;
  if (!IsRunning(kWaitingRoutine)) StartRoutine(WaitingForOpponent(), kWaitingRoutine);
}

void MultiplayerBot::JogadaAleatoria() {
  const int variant = Variant();
  if (variant == 2) {
    auto* nuvi = ModalidadeObject ? ModalidadeObject->GetComponent<RulesNuvi>() : nullptr;
    const int ring = nuvi ? nuvi->JogadaAleatoria() : -1;
    if (ring >= 0) nuvi->Jogar(ring);
    return;
  }
  // The pits are offered to the rules as touches in a random order; the first they take is
  // played, so every pit the rules allow has the same chance.
  std::vector<int> pits(6);
  std::iota(pits.begin(), pits.end(), 0);
  for (std::size_t k = pits.size(); k > 1; --k)
    std::swap(pits[k - 1], pits[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(k)))]);
  for (const int pit : pits) {
    if (!Master::pdJogar) return;
    if (variant == 0) {
      RegraPia::CallValidarJogada(0, pit);
    } else {
      RegraSeca::CallValidarJogada(0, pit);
    }
  }
}

void MultiplayerBot::OnApplicationFocus(bool focused) {
  if (focused) {
    StopRoutine(kToleranciaRoutine);
    tolerancia = kTolerancia;
  } else if (!IsRunning(kToleranciaRoutine)) {
    StartRoutine(Tolerancia(), kToleranciaRoutine);
  }
}

Routine MultiplayerBot::Tolerancia() {
  while (true) {
    co_await engine::WaitForSecondsRealtime{kAbsenceStep};
    if (tolerancia > 0 && toleranciatotal > 0) {
      --tolerancia;
      --toleranciatotal;
      continue;
    }
    EndAbsent();
    co_return;
  }
}

void MultiplayerBot::EndAbsent() {
  if (Master::fim) return;
  if (_master) _master->StopInvoke();
  // The player who stayed away loses, as their opponent's device would have counted it: the
  // captured seeds stand once either side has a lead they could not lose, else 18 to 30.
  const int mine = Master::numPedras[0], theirs = Master::numPedras[1];
  const int total = theirs > 11 || mine > 23 ? mine : 18;
  Master::fim = true;
  Master::somaPlayer1 = total;
  Master::somaPlayer2 = kSeeds - total;
  Master::Cover();
}

void MultiplayerBot::RestartGame() {
  if (!_master) return;
  preferences::Preferences& prefs = engine().preferences();
  engine().SetTimeScale(1);
  if (CanvasInGame* canvas = Canvas()) canvas->SetTelaFinal();
  _master->StopInvoke();
  _master->InicializarCampo();
  Master::somaPlayer1 = Master::somaPlayer2 = 0;
  Master::vez = ReadStoredInt(engine(), keys::kFirstPlayerMulti, stored::kFirstPlayer);
  prefs.SetInt(keys::kVez, Master::vez);
  Master::cloneArrayInicial();
  Master::VerifiCamposNotNull();
  tolerancia = kTolerancia;
  toleranciatotal = kToleranciaTotal;
  // The pieces go back on the board; once they lie, Pia and Seca let the computer open when
  // it is to move.
  if (auto* pieces = _master->object().GetComponent<ManagerPiece>()) pieces->ResetSementes();
  if (Variant() == 2) {
    if (auto* nuvi = ModalidadeObject ? ModalidadeObject->GetComponent<RulesNuvi>() : nullptr)
      nuvi->NewGame();
  }
  // The same bot plays on.
  if (!botBusy_) SetBotBusy(true);
  SwitchVez(Master::vez);
}

void MultiplayerBot::OnApplicationQuit() {
  SetBotBusy(false);
}

}  // namespace tabuleiro::online
