// The start of an online match, the moves and the hand-over of the turn.
#include "online/JogabilidadeOnline.h"

#include <string>

#include "core/Master.h"
#include "core/PiaSowing.h"
#include "core/PreferenceKeys.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "core/StoredValue.h"
#include "ingame/ManagerInGame.h"
#include "online/ConnectionHolder.h"
#include "online/PlayerPictures.h"
#include "online/WaitingBlink.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"
#include "social/FBManager.h"

namespace tabuleiro::online {

using engine::Routine;
using multiplayer::Event;
using multiplayer::EventType;
using multiplayer::User;
using multiplayer::UserVariable;

multiplayer::Multiplayer* JogabilidadeOnline::connection = nullptr;
int JogabilidadeOnline::levadversario = -1;
bool JogabilidadeOnline::pronto = false;

namespace {

constexpr double kSendDataDelay = 1.2;  // real seconds after the scene starts
constexpr const char* kMoveRoutine = "PlayMove";

// The name each variant's rules give their move routine.
const char* RulesMoveRoutine(int variant) {
  // PlayMove starts the rules' routine under this name and then polls IsRunning with it. If the
  // two names differed, the poll would find nothing running and the move would count as shown at
  // once.
  return variant == 2 ? "PlayCoroutine" : "MoverPedras";
}

int IntOf(const User& user, const std::string& name) {
  const UserVariable* variable = user.Variable(name);
  return variable && !variable->isText ? variable->intValue : 0;
}

std::string TextOf(const User& user, const std::string& name) {
  const UserVariable* variable = user.Variable(name);
  return variable && variable->isText ? variable->textValue : std::string();
}

bool ValidPit(int campo) {
  return campo >= 0 && campo < 6;
}

}  // namespace

JogabilidadeOnline* JogabilidadeOnline::Of(engine::Engine& engine) {
  engine::SceneObject* holder = engine.Find(kObjectName);
  return holder ? holder->GetComponent<JogabilidadeOnline>() : nullptr;
}

JogabilidadeOnline::~JogabilidadeOnline() {
  connection = nullptr;
}

void JogabilidadeOnline::OnDestroy() {
  // The connection outlives the scene; its listeners must not outlive this component.
  if (connection) connection->RemoveAllEventListeners();
}

int JogabilidadeOnline::Variant() const {
  return ReadStoredInt(engine(), keys::kTipoJogo, stored::kVariant);
}

engine::Component* JogabilidadeOnline::Rules() const {
  if (!ModalidadeObject) return nullptr;
  switch (Variant()) {
    case 0:
      return ModalidadeObject->GetComponent<RegraPia>();
    case 1:
      return ModalidadeObject->GetComponent<RegraSeca>();
    case 2:
      return ModalidadeObject->GetComponent<RulesNuvi>();
    default:
      return nullptr;
  }
}

CanvasInGame* JogabilidadeOnline::Canvas() const {
  return canvasObject ? canvasObject->GetComponent<CanvasInGame>() : nullptr;
}

bool JogabilidadeOnline::Running() const {
  return jamandei && !Master::fim;
}

void JogabilidadeOnline::OnEnable() {
  // levadversario is static and would keep the last opponent's level. Together with jamandei it is
  // the gate in OnOpponentVariable that lets one set of match data through.
  levadversario = -1;
  jamandei = false;
  Master::vsComputer = false;
  tolerancia = kTolerancia;
  toleranciatotal = kToleranciaTotal;
  StartWaiting();
  // The lambda takes the component as a parameter, which the coroutine copies into its frame. A
  // captured `this` would sit in the temporary lambda, which is gone before the wait ends.
  StartRoutine(
      [](JogabilidadeOnline* self) -> Routine {
        co_await engine::WaitForSecondsRealtime{kSendDataDelay};
        self->SendDadosPlayer();
      }(this),
      "SendDadosPlayer");
}

void JogabilidadeOnline::Start() {
  // The menu offers to repeat the last online choice from now on.
  engine().preferences().SetInt(keys::kOnlinePlay, 1);
  ConnectionHolder* holder = engine().FindComponent<ConnectionHolder>();
  connection = holder ? holder->Connection() : nullptr;
  if (!connection) {
    engine().log().Write("Multiplayer: no connection to play on");
    return;
  }
  if (connection->IsConnected()) connection->RemoveAllEventListeners();
  connection->AddEventListener(EventType::kConnectionLost,
                               [this](const Event& event) { OnConnectionLost(event); });
  connection->AddEventListener(EventType::kUserExitRoom, [this](const Event& event) {
    if (event.user.id != connection->MySelf().id) OnOpponentLeft();
  });
  connection->AddEventListener(EventType::kUserVariablesUpdate,
                               [this](const Event& event) { OnUserVariables(event); });
}

void JogabilidadeOnline::Update() {
  if (connection) connection->ProcessEvents();
}

void JogabilidadeOnline::OnApplicationFocus(bool focused) {
  sendVariavelUpdate("focus", focused ? 1 : 0);
}

void JogabilidadeOnline::OnApplicationQuit() {
  SairdaSala();
}

// Without a connection the value is dropped, not queued. A sent variable also comes back to this
// device, and for "campo", "vez" and "giveup" OnOwnVariable does the local part then.
void JogabilidadeOnline::sendVariavelUpdate(const std::string& variavel, int campo) {
  if (!connection || !connection->IsConnected()) return;
  userVariables.clear();
  userVariables.push_back(UserVariable::Int(variavel, campo));
  connection->SetUserVariables(userVariables);
}

void JogabilidadeOnline::SendMove(int campo) {
  sendVariavelUpdate("campo", campo);
  if (_master) _master->StopInvoke();
}

void JogabilidadeOnline::SendDadosPlayer() {
  if (!connection || !connection->IsConnected()) return;
  const preferences::Preferences& prefs = engine().preferences();
  userVariables.clear();
  userVariables.push_back(
      UserVariable::Int("leveladversa", prefs.GetInt(keys::PerVariant(keys::kLevel, Variant()))));
  userVariables.push_back(UserVariable::Int("idadversa", prefs.GetInt(keys::kIdPlayer)));
  userVariables.push_back(UserVariable::Text("idfacebook", FBManager::GetFBIdOrNulo(engine())));
  userVariables.push_back(UserVariable::Text("nome", prefs.GetString(keys::kCompleteName)));
  connection->SetUserVariables(userVariables);
  userVariables.clear();
}

void JogabilidadeOnline::OnUserVariables(const Event& event) {
  const bool own = connection && event.user.id == connection->MySelf().id;
  for (const std::string& name : event.changedVariables) {
    if (own) {
      OnOwnVariable(name, event.user);
    } else {
      OnOpponentVariable(name, event.user);
    }
  }
}

void JogabilidadeOnline::OnOwnVariable(const std::string& name, const User& user) {
  const int value = IntOf(user, name);
  if (name == "campo") {
    // The turn, the running move and the seeds are checked when the move comes back, so a second
    // "campo" that arrives while the first is being shown is dropped.
    if (!Master::fim && Playable(PitFor(value, 0), 0)) StartRoutine(PlayMove(value, 0), kMoveRoutine);
  } else if (name == "vez") {
    SwitchVez(Master::vez);
  } else if (name == "giveup") {
    if (!_master || Master::fim) return;
    _master->StopInvoke();
    // With numPedras[0] at 14 this device ends 14 to 34. The opponent's device sees the same 14 as
    // numPedras[1] and gives itself 48 - 14 = 34.
    EndWithTotal(Master::numPedras[0]);
  }
}

void JogabilidadeOnline::OnOpponentVariable(const std::string& name, const User& user) {
  const int value = IntOf(user, name);
  if (name == "leveladversa") {
    // Only the first data counts. OnMatchData answers with this player's own data, so without the
    // gate the devices could keep answering each other and take the stake each time.
    if (levadversario == -1 && !jamandei) OnMatchData(user);
  } else if (name == "campo") {
    if (Master::fim) return;
    if (!Playable(PitFor(value, 1), 1)) {
      engine().log().Write("Multiplayer: the opponent's move " + std::to_string(value) +
                           " cannot be played now");
      return;
    }
    waiting = false;
    if (_master) _master->StopInvoke();
    StartRoutine(PlayMove(value, 1), kMoveRoutine);
  } else if (name == "pronto") {
    waiting = false;
    // If `pronto` is already up, this device has sent its own and the two messages crossed. The
    // other device then gets here too, and each switches the turn itself without a "vez".
    if (!pronto) {
      pronto = true;
    } else {
      SwitchVez(Master::vez);
    }
  } else if (name == "vez") {
    // Each device is player 0 to itself, so the sender's 0 is 1 here and its 1 is 0.
    SwitchVez(1 - value);
  } else if (name == "focus") {
    if (value != 1) {
      if (!IsRunning("Tolerancia")) StartRoutine(Tolerancia(), "Tolerancia");
    } else {
      StopRoutine("Tolerancia");
      // Only the single absence is refilled; toleranciatotal keeps what was spent. Two absences of
      // 25 ticks leave it at 60 - 50 = 10, which cuts a third one short.
      tolerancia = kTolerancia;
    }
  } else if (name == "pedradversa") {
    // The value is this player's own total as the other device worked it out. EndWithTotal gives
    // the opponent 48 minus it, so a value outside the range would make one total negative.
    if (Running() && value >= 0 && value <= 48) EndWithTotal(value);
  } else if (name == "giveup") {
    // Giving up the board's seeds is a Seca ending.
    if (!_master || Master::fim || Variant() != 1) return;
    _master->StopInvoke();
    EndWithTotal(48 - Master::numPedras[1]);
  } else if (name == "revenge") {
    OnRevenge(value);
  } else if (name == "requestendloop") {
    if (Variant() == 1) OnRequestEndLoop(value);
  } else if (name == "pedidoamizade") {
    if (GmObjPedido) GmObjPedido->SetActive(true);
  }
}

void JogabilidadeOnline::OnMatchData(const User& opponent) {
  jamandei = true;
  levadversario = IntOf(opponent, "leveladversa");
  preferences::Preferences& prefs = engine().preferences();
  nomeadversario = TextOf(opponent, "nome");
  prefs.SetString(keys::kNameAdvers, nomeadversario);
  prefs.SetInt(keys::kIdAdversario, IntOf(opponent, "idadversa"));
  prefs.SetInt(keys::kLevelAdversario, levadversario);
  idfb = TextOf(opponent, "idfacebook");
  DescontarAposta();
  // Answers in case the data sent after the scene start went out before the opponent was
  // listening. jamandei is up by now, so a further answer from the opponent is ignored.
  SendDadosPlayer();
  prefs.SetString(keys::kIdfbadversa, idfb.empty() ? "nulo" : idfb);
  ShowPlayers();
  StartRoutine(Pictures(), "Pictures");
  SwitchVez(Master::vez);
}

Routine JogabilidadeOnline::Pictures() {
  return FetchPlayerPictures(engine(), {idfb, FBManager::GetFBIdOrNulo(engine())}, fotoPlayers, j,
                             [this] { ShowPlayers(); });
}

void JogabilidadeOnline::ShowPlayers() {
  // The names and levels at once; the pictures as they come.
  CanvasInGame* canvas = Canvas();
  if (!canvas) return;
  // The canvas takes this player's picture first, the reverse of the order in fotoPlayers.
  canvas->UpdatePhotoPlayers(fotoPlayers[1], fotoPlayers[0]);
  canvas->UpdateInfoPlayers();
}

// RulesNuvi numbers both rows as one run of 12 pits, and each device counts from its own side. The
// opponent's pit 2 is 2 + 6 = 8 here, and its 8 is 8 - 6 = 2. The other variants index the row by
// player, so the number stays.
int JogabilidadeOnline::PitFor(int campo, int player) const {
  if (Variant() != 2 || player == 0) return campo;
  return campo <= 5 ? campo + 6 : campo - 6;
}

bool JogabilidadeOnline::Playable(int pit, int player) const {
  if (Master::vez != player || IsRunning(kMoveRoutine)) return false;
  if (Variant() != 2) return ValidPit(pit) && Master::numOru[player][pit] > 0;
  const auto* nuvi = ModalidadeObject ? ModalidadeObject->GetComponent<RulesNuvi>() : nullptr;
  return nuvi && pit >= 0 && pit < 12 && nuvi->valores[static_cast<std::size_t>(pit)] > 0;
}

Routine JogabilidadeOnline::PlayMove(int campo, int player) {
  // Cleared before the first wait, so a "pronto" for this move that comes in during that wait is
  // kept.
  pronto = false;
  co_await engine::NextFrame{};
  const int variant = Variant();
  const int pit = PitFor(campo, player);
  // Rules() reads the stored variant again. No wait may come between the two reads, or the casts
  // below could hit the wrong type.
  engine::Component* rules = Rules();
  if (!rules) co_return;
  switch (variant) {
    case 0: {
      auto* pia = static_cast<RegraPia*>(rules);
      pia->StartRoutine(pia->MoverPedras(pit, player), RulesMoveRoutine(variant));
      break;
    }
    case 1: {
      auto* seca = static_cast<RegraSeca*>(rules);
      seca->StartRoutine(seca->MoverPedras(pit, player), RulesMoveRoutine(variant));
      break;
    }
    default: {
      auto* nuvi = static_cast<RulesNuvi*>(rules);
      nuvi->StartRoutine(nuvi->PlayCoroutine(pit), RulesMoveRoutine(variant));
      break;
    }
  }
  // The move runs on the rules component while this routine stays alive under kMoveRoutine. That
  // is what makes Playable refuse another move until this one has been shown.
  co_await engine::WaitWhile([rules, variant] { return rules->IsRunning(RulesMoveRoutine(variant)); });
  MoveShown(player);
}

void JogabilidadeOnline::MoveShown(int player) {
  // Say device A finishes first: it raises `pronto` and sends it. B receives it while still
  // showing the move, finds the flag up here and sends "vez". A then switches to 1 - value, and B
  // switches when its own "vez" comes back.
  if (pronto) {
    if (!Master::fim) sendVariavelUpdate("vez", Master::vez);
    return;
  }
  pronto = true;
  sendVariavelUpdate("pronto", 1);
  // This device has shown the opponent's move first and waits for the other to catch up. A
  // "pronto" from there or a switch of the turn clears `waiting`.
  if (player == 1) StartWaiting();
}

void JogabilidadeOnline::SwitchVez(int vez) {
  // Cleared before the early return, so the waiting state ends even when the match is over.
  waiting = false;
  if (Master::fim || !_master) return;
  _master->ManagerVez(vez);
  if (Master::managerInGame) Master::managerInGame->ShowVez(Master::vez);
}

void JogabilidadeOnline::JogadaAleatoria() {
  Master::pdJogar = false;
  Master::cloneArrayInicial();
  Master::VerifiCamposNotNull();
  std::vector<int> pits = Master::listpl1;
  if (Master::CampoVazio(1)) {
    // An opponent without seeds must be fed: only pits whose sowing reaches its row.
    pits.clear();
    const bool pia = Variant() == 0;
    for (int k = 0; k < 6; ++k) {
      if (Master::numOru[0][k] == 0) continue;
      const bool reaches =
          pia ? PiaSowing::ReachesOtherRow(Master::numOru, k, 0) : RegraSeca::Ondefica(k, 0) >= 0;
      if (reaches) pits.push_back(k);
    }
  }
  // An empty list has no index to draw, so nothing is sent.
  if (pits.empty()) return;
  sendVariavelUpdate(
      "campo", pits[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(pits.size())))]);
}

void JogabilidadeOnline::StartWaiting() {
  waiting = true;
  if (!IsRunning("WaitingForOpponent")) StartRoutine(WaitingForOpponent(), "WaitingForOpponent");
}

Routine JogabilidadeOnline::WaitingForOpponent() {
  return BlinkWhileWaiting(waitingText, waiting);
}

void JogabilidadeOnline::SairdaSala() {
  if (!connection || !connection->IsConnected()) return;
  // The listeners go before the disconnect, so no event it raises can reach OnConnectionLost,
  // which would score a running match as a connection lost on this side.
  connection->RemoveAllEventListeners();
  connection->Disconnect();
}

}  // namespace tabuleiro::online
