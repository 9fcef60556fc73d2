/*
 * Brings two players into one room on the multiplayer relay, or falls back to a bot, and then
 * loads the match scene. OnLoginButton connects, OnLogin joins or creates the room, and
 * metodosCont acts on the user count: one user may start a search that moves the player to another
 * room, two start the exchange of user variables. Player data go first, then the turn, after which
 * both sides load the match. The flags playing, saiudala and primeiro tie the callbacks and
 * routines together, and Update drives the connection through ProcessEvents.
 */
#include "online/ConnectionUI.h"

#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "online/ConnectionHolder.h"
#include "online/PlayerPictures.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"
#include "social/CanvasManager.h"
#include "social/FBManager.h"

namespace tabuleiro::online {

using namespace multiplayer;

// Asks for a search once the player is alone in the room. metodosCont clears it when the search
// starts, and OnLogin sets it again when a found room has gone.
bool ConnectionUI::Random = false;

namespace {

constexpr const char* kSearchRoutine = "SearchForBetterMatch";
constexpr const char* kSimulateRoutine = "YieldtoSimulateMultiplayer";
constexpr int kSimulateMin = 4, kSimulateMax = 11;  // whole game seconds before a bot is asked for
constexpr double kBeforeBotScene = 3;               // game seconds the bot shows before its match

// Room names and searches use the variant's word.
std::string VariantWord(int tipoJogo, const char* other) {
  switch (tipoJogo) {
    case 0:
      return "pia";
    case 1:
      return "seca";
    case 2:
      return "nuvi";
    default:
      return other;
  }
}

// "3_pia_42" gives three parts. Neighbouring separators give empty parts, and an empty text gives
// one empty part, so the result is never empty.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

// The whole text as a decimal integer.
bool ReadInt(const std::string& text, int& value) {
  // stoi throws when there is no number or it does not fit an int. It also stops quietly at the
  // first other character: "42x" reads as 42 with used at 2, which the size comparison rejects.
  try {
    std::size_t used = 0;
    value = std::stoi(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

Multiplayer* ConnectionUI::Connection() const {
  return ConnectionHolder::Instance(engine()).Connection();
}

// Levels are kept per variant: with tipoJogo 1 the key is "level1".
int ConnectionUI::Level() const {
  const int n = engine().preferences().GetInt("tipoJogo");
  return engine().preferences().GetInt("level" + std::to_string(n));
}

void ConnectionUI::Update() {
  if (Multiplayer* connection = Connection()) connection->ProcessEvents();
}

void ConnectionUI::OnApplicationQuit() {
  // ConnectionHolder disconnects at quit as well; both check IsConnected first, so their order
  // does not matter.
  SairdaSala();
}

void ConnectionUI::OnDestroy() {
  // The connection outlives the menu; its listeners must not outlive this component.
  ConnectionHolder* holder = engine().FindComponent<ConnectionHolder>();
  // The holder is looked up instead of taken through Instance, which would make a new one while
  // the menu is being torn down.
  if (holder && holder->IsInitialized()) holder->Connection()->RemoveAllEventListeners();
}

void ConnectionUI::OnLoginButton(bool random) {
  if (scroll) scroll->SetActive(true);
  Random = random;
  OnLoginButtonClick(OwnRoomName(), std::to_string(engine().preferences().GetInt("IdPlayer")));
}

// Level, variant word and player id, as in "3_pia_42". EnterRandomRoom matches the first two and
// reads the owner from the third, so the format must change in both places.
std::string ConnectionUI::OwnRoomName() const {
  const preferences::Preferences& prefs = engine().preferences();
  return std::to_string(Level()) + "_" + VariantWord(prefs.GetInt("tipoJogo"), "") + "_" +
         std::to_string(prefs.GetInt("IdPlayer"));
}

void ConnectionUI::OnLoginButtonClick(const std::string& nomesala, const std::string& userName) {
  ConnectionHolder& holder = ConnectionHolder::Instance(engine());
  if (holder.IsInitialized() && holder.Connection()->IsConnected()) {
    // The listeners go before the disconnect, so that nothing it raises reaches the handlers of
    // the attempt now starting.
    holder.Connection()->RemoveAllEventListeners();
    holder.Connection()->Disconnect();
  }
  // This player's view of the turn, 0 or 1, drawn anew for each login. Only the joiner's value is
  // used, through CallSendVez.
  playerVez = engine().random().Range(0, 2);
  playerOneName = userName;
  roomName = nomesala;
  MultiplayerFactory* factory = engine().services().multiplayer;
  if (!factory) {
    engine().log().Write("Error: no multiplayer client on this platform");
    return;
  }
  holder.SetConnection(factory->Create());
  Multiplayer& connection = *holder.Connection();
  // Listeners are added before Connect so that its first events find them. They capture this
  // component, which is why OnDestroy has to remove them.
  connection.AddEventListener(EventType::kConnection, [this](const Event& event) { OnConnection(event); });
  connection.AddEventListener(EventType::kLogin, [this](const Event& event) { OnLogin(event); });
  connection.AddEventListener(EventType::kLoginError, [this](const Event& event) {
    Connection()->Disconnect();
    engine().log().Write("Login failed->>>>> " + event.message);
  });
  connection.AddEventListener(EventType::kRoomJoinError, [this](const Event& event) {
    engine().log().Write("Room Joim Failed->>>> " + event.message);
  });
  connection.AddEventListener(EventType::kUserCountChange,
                              [this](const Event& event) { metodosCont(event); });
  // A user leaving ends the attempt: playing is cleared and this player disconnects too.
  connection.AddEventListener(EventType::kUserExitRoom, [this](const Event&) {
    playing = false;
    SairdaSala();
  });
  connection.AddEventListener(EventType::kUserVariablesUpdate,
                              [this](const Event& event) { OnUserVariables(event); });
  ConnectionSettings settings;
  settings.host = Host;
  settings.tcpPort = TcpPort;
  settings.zone = Zone;
  settings.useHttpTunnel = false;
  connection.Connect(settings);
}

void ConnectionUI::OnConnection(const Event& event) {
  if (!event.success) {
    engine().log().Write("Error: " + event.message);
    return;
  }
  // The login name is the player's id as text, as OnLoginButton and Reconnect pass it.
  Connection()->Login(playerOneName, engine().preferences().GetString(keys::kDeviceSecret));
}

void ConnectionUI::OnLogin(const Event&) {
  Multiplayer& connection = *Connection();
  // The same handler serves both cases. At first roomName is normally the player's own room, which
  // is not listed yet and gets created below; after Reconnect it is the room found, which is
  // joined if it is still there.
  for (const RoomSummary& room : connection.RoomList()) {
    if (room.name == roomName) {
      engine().log().Write("On joining room: " + roomName);
      joiningFound_ = false;
      connection.JoinRoom(roomName);
      return;
    }
  }
  if (joiningFound_) {
    // The room found is gone: its owner left, most likely to join this player's room in the same
    // moment. Taking the other's room name would leave both waiting where neither searches; so
    // this player waits in its own room again and searches anew, and from now on only the one of
    // the two with the lower id joins the other.
    joiningFound_ = false;
    // With ids 3 and 7, player 7 now skips rooms owned by 3, while player 3 may still join the
    // room of 7.
    crossed_ = true;
    Random = true;
    roomName = OwnRoomName();
  }
  engine().log().Write("On Creating Room: " + roomName);
  connection.CreateRoom(RoomSettings{roomName, 2, true, 0});
}

void ConnectionUI::metodosCont(const Event& event) {
  // Once playing is set, further count changes are ignored, so the handshake starts once.
  if (playing) return;
  if (event.userCount == 1) {
    // Being alone in the room makes this player the first one, who sends its data without waiting
    // when the second arrives.
    primeiro = true;
    if (Random) {
      // Cleared before the search so that another count of 1 does not start a second one.
      Random = false;
      GetRoom();
    }
  } else if (event.userCount == 2) {
    playing = true;
    // -1 means that the opponent's data have not come yet; OnUserVariables sets 1 as a mere mark,
    // not the opponent's level.
    leveladversario = -1;
    if (primeiro) {
      SendDadosPlayer();
    } else {
      StartRoutine(CheckDadosSent(), "CheckDadosSent");
    }
  }
}

engine::Routine ConnectionUI::CheckDadosSent() {
  co_await engine::WaitForSecondsRealtime{0.4};
  // For the joiner this is a fallback: it normally answers the first player's data, and speaks up
  // itself if nothing came within 0.4 seconds.
  if (leveladversario == -1) SendDadosPlayer();
}

void ConnectionUI::OnUserVariables(const Event& event) {
  Multiplayer& connection = *Connection();
  // The player's own variables must not be taken for the opponent's.
  if (event.user.id == connection.MySelf().id) return;
  const auto changed = [&](const char* name) {
    for (const std::string& variable : event.changedVariables) {
      if (variable == name) return true;
    }
    return false;
  };
  const auto intValue = [&](const char* name) {
    const UserVariable* variable = event.user.Variable(name);
    return variable ? variable->intValue : 0;
  };
  const auto textValue = [&](const char* name) {
    const UserVariable* variable = event.user.Variable(name);
    return variable ? variable->textValue : std::string();
  };
  preferences::Preferences& prefs = engine().preferences();
  // The turn is tested first because SendVez sends it along with the player data again. An update
  // naming both must start the match, not repeat the data step.
  if (changed("playerVez")) {
    prefs.SetInt("numPlayer", 2);
    prefs.SetInt("firstPlayer", intValue("playerVez"));
    StartRoutine(LoadMatch(), "LoadMatch");
  } else if (changed("leveladversar")) {
    leveladversario = 1;
    // Only the joiner answers. If the first player did so too, each answer would call forth
    // another.
    if (!primeiro) SendDadosPlayer();
    prefs.SetString("nameAdvers", textValue("nome"));
    prefs.SetInt("IdAdversario", intValue("idadversa"));
    prefs.SetInt("LevelAdversario", intValue("leveladversar"));
    idfb = textValue("idfacebook");
    if (idfb != "nulo") prefs.SetString("idfbadversa", idfb);
    // The joiner must continue whatever the picture id is, since its turn message starts the
    // match. "nulo" stands for a missing Facebook id.
    StartRoutine(ShowOpponent(idfb != "nulo" || !primeiro), "ShowOpponent");
  }
}

engine::Routine ConnectionUI::ShowOpponent(bool continueHandshake) {
  // A new opponent: an earlier one's picture must not stand for this one.
  std::array<Picture, 2> pictures;
  engine::Routine fetch = FetchPlayerPictures(engine(), {idfb, "nulo"}, pictures, i);
  // The routine waits here until the pictures are fetched, so the card is updated before the
  // handshake goes on. Only the first of the two slots is read afterwards.
  co_await std::move(fetch);
  fotoadversa = pictures[0];
  CanvasManager* canvas = canvasObject ? canvasObject->GetComponent<CanvasManager>() : nullptr;
  if (canvas) canvas->UpdateInfoAdversa(fotoadversa);
  if (continueHandshake) ContinueHandshake();
}

void ConnectionUI::ContinueHandshake() {
  if (primeiro) {
    // The first player has its data out already; this sends them again only if leveladversario is
    // back at -1.
    StartRoutine(CheckDadosSent(), "CheckDadosSent");
  } else {
    StartRoutine(CallSendVez(), "CallSendVez");
  }
}

engine::Routine ConnectionUI::CallSendVez() {
  co_await engine::WaitForSecondsRealtime{1.4};
  // Sent 1.4 seconds after the card was updated, which also delays the scene change on both sides.
  SendVez(playerVez);
}

void ConnectionUI::SendDadosPlayer() {
  preferences::Preferences& prefs = engine().preferences();
  userVars.clear();
  userVars.push_back(UserVariable::Int("leveladversar", Level()));
  userVars.push_back(UserVariable::Int("idadversa", prefs.GetInt("IdPlayer")));
  userVars.push_back(UserVariable::Text("nome", prefs.GetString("completeName")));
  userVars.push_back(UserVariable::Text("idfacebook", FBManager::GetFBIdOrNulo(engine())));
  Connection()->SetUserVariables(userVars);
}

void ConnectionUI::SendVez(int vezSend) {
  preferences::Preferences& prefs = engine().preferences();
  // Each side stores its own view: with vezSend 0 this player keeps 0 and sends 1, which the other
  // stores as its firstPlayer.
  prefs.SetInt("firstPlayer", vezSend);
  // Added to the data that SendDadosPlayer left in userVars, which therefore has to run before
  // this.
  userVars.push_back(UserVariable::Int("playerVez", 1 - vezSend));
  Connection()->SetUserVariables(userVars);
  prefs.SetInt("tutorial", 0);
  prefs.SetInt("numPlayer", 2);
  StartRoutine(LoadMatch(), "LoadMatch");
}

engine::Routine ConnectionUI::LoadMatch() {
  engine().preferences().SetInt("panelBack", 0);
  // Makes a bot routine that is still waiting give up, and keeps metodosCont from starting another
  // handshake.
  playing = true;
  co_await engine::WaitForSecondsRealtime{1.2};
  engine().preferences().SetInt("tutorial", 0);
  engine().LoadScene("Multiplayer");
}

void ConnectionUI::GetRoom() {
  // A flag left over from an earlier exit would end the search after its first round and make
  // WaitingAlone false.
  saiudala = false;
  StartRoutine(SearchForBetterMatch(VariantWord(engine().preferences().GetInt("tipoJogo"), "mancala")),
               kSearchRoutine);
}

engine::Routine ConnectionUI::SearchForBetterMatch(std::string tipo) {
  co_await engine::WaitForSecondsRealtime{0.2};
  int offset = 0;
  const int level = Level();
  while (true) {
    // The search widens around the player's level: level 5 tries 5, then 6 and 4, then 7 and 3.
    // The lower side stops above 0, so level 2 goes no lower than 1. After offset 9 it begins
    // again at 0.
    if (EnterRandomRoom(std::to_string(level + offset) + "_" + tipo)) co_return;
    if (offset < level) {
      co_await engine::WaitForSecondsRealtime{0.7};
      if (EnterRandomRoom(std::to_string(level - offset) + "_" + tipo)) co_return;
    }
    ++offset;
    co_await engine::WaitForSecondsRealtime{1.4};
    if (offset >= 10) offset = 0;
    if (saiudala || playing) co_return;
  }
}

// Heads for the first fitting room and returns true once this player has left its own; the search
// must end then, as a new connection follows.
bool ConnectionUI::EnterRandomRoom(const std::string& nameGameMode) {
  Multiplayer* connection = Connection();
  if (!connection || connection->RoomList().empty()) return false;
  const int myId = engine().preferences().GetInt("IdPlayer");
  for (const RoomSummary& room : connection->RoomList()) {
    if (room.name == "The Lobby") continue;
    const std::vector<std::string> parts = Split(room.name, '_');
    int owner = 0;
    // Only names in OwnRoomName's form have a numeric owner in the third part; other rooms are
    // passed over.
    if (parts.size() < 3 || !ReadInt(parts[2], owner)) continue;
    if (room.name.find(nameGameMode) == std::string::npos) continue;
    // After a crossing only the player with the lower id joins (see OnLogin).
    if (owner == myId || (crossed_ && owner < myId) || room.userCount > 1) continue;
    // The listeners go first, so that leaving the own room does not run the exit handler, whose
    // SairdaSala would set saiudala.
    connection->RemoveAllEventListeners();
    connection->Disconnect();
    // Gives this player the joiner's part in the handshake. joiningFound_ lets OnLogin tell a
    // found room that has vanished from an own room not yet made.
    primeiro = false;
    joiningFound_ = true;
    StartRoutine(Reconnect(room.name), "Reconnect");
    return true;
  }
  return false;
}

// The name is taken by value, since the routine goes on after the loop that held the room has
// returned.
engine::Routine ConnectionUI::Reconnect(std::string nomesala) {
  co_await engine::WaitForSecondsRealtime{0.4};
  OnLoginButtonClick(nomesala, std::to_string(engine().preferences().GetInt("IdPlayer")));
}

void ConnectionUI::StopWaiting() {
  // A bot on its way stays away too.
  StopRoutine(kSimulateRoutine);
  SairdaSala();
}

bool ConnectionUI::WaitingAlone() const {
  // False as soon as the search routine ends, so moving to another room also resets the countdown
  // that asks this on each update.
  return IsRunning(kSearchRoutine) && !playing && !saiudala;
}

bool ConnectionUI::Simulating() const {
  return IsRunning(kSimulateRoutine);
}

void ConnectionUI::CallSimulate() {
  // The guard allows one bot request at a time; further calls while it runs do nothing.
  if (!Simulating()) StartRoutine(YieldtoSimulateMultiplayer(), kSimulateRoutine);
}

engine::Routine ConnectionUI::YieldtoSimulateMultiplayer() {
  co_await engine::WaitForSeconds{
      static_cast<double>(engine().random().Range(kSimulateMin, kSimulateMax + 1))};
  // A person came, or the player left meanwhile.
  if (playing || saiudala) co_return;
  if (!QueryScript) QueryScript = QueryManager::Of(engine());
  if (!QueryScript) co_return;
  preferences::Preferences& prefs = engine().preferences();
  prefs.SetInt(keys::kNumPlayer, 0);
  // A request that fails stores nothing: the name of an earlier opponent must not pass for a bot.
  prefs.SetString(keys::kNameAdvers, "");
  co_await QueryScript->GetBotData();
  // Tested again because the request takes time, in which an opponent may have come or the player
  // may have left.
  if (prefs.GetString(keys::kNameAdvers).empty() || playing || saiudala) co_return;
  idfb = prefs.GetString(keys::kIdFBAdversario);
  // The bot's card shows while the player leaves the server; no handshake follows.
  StartRoutine(ShowOpponent(false), "ShowOpponent");
  // This sets saiudala, which ends the search. The flags are not tested again below, so from here
  // on it takes StopRoutine, as in StopWaiting, to keep the bot match from loading.
  SairdaSala();
  co_await engine::WaitForSeconds{kBeforeBotScene};
  engine().LoadScene("MultiplayerBot");
}

void ConnectionUI::SairdaSala() {
  Multiplayer* connection = Connection();
  // Without an open connection nothing changes, saiudala included, so calling this twice does no
  // harm.
  if (!connection || !connection->IsConnected()) return;
  saiudala = true;
  connection->RemoveAllEventListeners();
  connection->Disconnect();
}

}  // namespace tabuleiro::online
