/*
 * Runs a Nuvi match from a touched or computed pit to the final score. A touch is checked by
 * ValidarJogada and started by Jogar; PlayCoroutine then takes the move one event at a time and
 * shows each step before asking for the next. When the last four are taken, the sweep and
 * NextRound follow as separate routines, sharing out the pits again or ending the match. The flags
 * animando and betweenRounds_ keep touches out meanwhile. Ownership lives in AINuvi's class-wide
 * lists, which must be refilled whenever conquista changes.
 */
#include "core/RulesNuvi.h"

#include <string>
#include <vector>

#include "core/ManagerMao.h"
#include "core/ManagerPiece.h"
#include "core/Master.h"
#include "core/MatchRecorder.h"
#include "core/NuviTutorial.h"
#include "core/OruManager.h"
#include "core/PreferenceKeys.h"
#include "ingame/CanvasInGame.h"
#include "ingame/ManagerLanguageInGame.h"
#include "ingame/SoundInGame.h"
#include "online/JogabilidadeOnline.h"
#include "online/MultiplayerBot.h"
#include "opponents/AINuvi.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

using engine::Routine;
using engine::SceneObject;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;

NuviBoard RulesNuvi::clonevalores{};
int RulesNuvi::round = 1;
int RulesNuvi::cloneconquista = 6;
int RulesNuvi::cloneboardSeeds = 48;
int RulesNuvi::boardSeeds = 48;
SceneObject* RulesNuvi::ModalidadeStatic = nullptr;
SceneObject* RulesNuvi::posjogClone = nullptr;

namespace {

// These names are also what IsRunning is asked for, so a routine has to be started under the same
// constant that the checks use.
constexpr const char* kMoveRoutine = "PlayCoroutine";
constexpr const char* kComputerRoutine = "JogadaAI";
constexpr double kAfterCapture = 0.09;          // game seconds
constexpr double kBeforeCaptureCount = 0.13;    // real seconds
constexpr double kBeforeCaptureHand = 0.3;      // game seconds
constexpr double kSweepPerPit = 0.2;            // game seconds
constexpr double kAfterSweep = 0.7;             // game seconds
constexpr double kBeforeOwnership = 0.3;        // game seconds
constexpr double kBeforeNextRoundBanner = 0.4;  // real seconds
constexpr double kComputerDelay = 3.2;          // real seconds
constexpr double kBannerSeconds = 2.2;          // game seconds

bool ValidPit(int row, int pit) {
  return row >= 0 && row < 2 && pit >= 0 && pit < 6;
}

}  // namespace

// ModalidadeStatic is cleared only while it still names this component's holder, so a holder
// registered since then by another Awake is kept.
RulesNuvi::~RulesNuvi() {
  // The class-wide copies outlive the scene; never leave them pointing into a freed one.
  if (ModalidadeStatic == Modalidades) ModalidadeStatic = nullptr;
  posjogClone = nullptr;
}

void RulesNuvi::Awake() {
  ModalidadeStatic = Modalidades;
  posjogClone = nullptr;
}

// NewGame copies the board and the captured seeds from Master, so Master's values have to be in
// place before this runs.
void RulesNuvi::Start() {
  NewGame();
}

OruManager* RulesNuvi::Seeds() const {
  return Manager ? Manager->GetComponent<OruManager>() : nullptr;
}
ManagerMao* RulesNuvi::Hands() const {
  return Manager ? Manager->GetComponent<ManagerMao>() : nullptr;
}
CanvasInGame* RulesNuvi::Canvas() const {
  return CanvasObject ? CanvasObject->GetComponent<CanvasInGame>() : nullptr;
}
NuviTutorial* RulesNuvi::ScriptedTutorial() const {
  auto* tutorial = object().GetComponent<NuviTutorial>();
  return tutorial && tutorial->Running() ? tutorial : nullptr;
}
// A marker already waiting to be destroyed is not destroyed again; the pointer is dropped either
// way.
void RulesNuvi::RemoveMarker() {
  if (posjogClone && !posjogClone->destroyPending()) posjogClone->Destroy();
  posjogClone = nullptr;
}
// Splits a ring index into row and pit: ring 8 is row 8 / 6 = 1, pit 8 % 6 = 2.
void RulesNuvi::ShowPit(int ring) {
  if (CanvasInGame* canvas = Canvas()) canvas->Atualizar_Campo(ring / 6, ring % 6, valores[ring]);
}
void RulesNuvi::ShowStore(int pl) {
  if (CanvasInGame* canvas = Canvas()) canvas->Atualizar_Placar(pl, seeds[pl]);
}

// Entry for callers without a pointer to the component. With no holder registered, or with these
// rules disabled, the touch is dropped.
void RulesNuvi::CallValidarJogada(int pl, int cmp) {
  auto* rules = ModalidadeStatic ? ModalidadeStatic->GetComponent<RulesNuvi>() : nullptr;
  if (rules && rules->enabled()) rules->ValidarJogada(pl, cmp);
}

// Tests ownership by list, not by row, so the answer holds only after InserirCampos has run for
// the current conquista. A ring index missing from the list counts as player 1's.
bool RulesNuvi::pertenceplayer(int r) {
  for (int owned : AINuvi::listpl1)
    if (owned == r) return true;
  return false;
}

// The routine check covers the gap between Jogar starting the routine and PlayCoroutine setting
// animando.
bool RulesNuvi::Settled() const {
  return !animando && !betweenRounds_ && !IsRunning(kMoveRoutine);
}

bool RulesNuvi::TakesTouches() const {
  const NuviTutorial* tutorial = ScriptedTutorial();
  return started_ && !Master::fim && Settled() && !(tutorial && tutorial->HoldsTouches());
}

// Here pla is the touched row, not the owner: row 1, pit 2 gives ring 2 + 6 * 1 = 8, and
// pertenceplayer then decides whose pit that is. The range check comes first because ring is used
// as an index into valores.
void RulesNuvi::ValidarJogada(int pla, int campo) {
  if (!ValidPit(pla, campo)) return;
  const int r = campo + 6 * pla;
  // Nothing is taken while a move is shown, from the sweep until the next board is ready, or
  // while the match is paused.
  if (!TakesTouches() || Master::Paused() || valores[r] == 0) return;
  // In the tutorial only the scripted pit is played.
  if (ScriptedTutorial() && r != Master::sugestao) return;
  if (Multiplayer) {
    // Both devices play the move when the relay hands it back.
    if (Master::vez != 0 || !Master::pdJogar || !pertenceplayer(r)) return;
    auto* online = online::JogabilidadeOnline::Of(engine());
    if (!online) return;
    // Input closes before the move is sent, so a second touch cannot send another move while the
    // relay's answer is awaited.
    Master::pdJogar = false;
    online->SendMove(r);
  } else if (Master::vez == 0 && pertenceplayer(r)) {
    Jogar(r);
  } else if (Master::vez == 1 && !pertenceplayer(r) && !Master::vsComputer && !Multiplayer) {
    // Player 1's pits answer to touches only when two people share the device; against the
    // computer JogadaAI plays them.
    Jogar(r);
  }
}

// Checks neither owner nor seeds; ValidarJogada and JogadaAI do that before calling. A call made
// during a move is dropped, not queued.
void RulesNuvi::Jogar(int i) {
  if (animando || IsRunning(kMoveRoutine)) return;
  StartRoutine(PlayCoroutine(i), kMoveRoutine);
}

// Each call of move.Next changes the counts first, and the matching case then shows that change
// with hands, seeds, sound and labels. The labels are therefore refreshed after the hand has
// moved, although valores is already up to date.
Routine RulesNuvi::PlayCoroutine(int indeceCasa) {
  co_await engine::WaitWhile([this] { return animando; });
  RemoveMarker();
  NuviTutorial* script = ScriptedTutorial();
  if (auto* recorder = Manager ? Manager->GetComponent<MatchRecorder>() : nullptr)
    recorder->Played(Master::vez, indeceCasa);
  ++Master::iteracoes;
  animando = true;
  Master::pdJogar = false;
  if (multiBot) multiBot->JogadaRecebida();
  // Kept apart from Master::vez, which DefinirVezPia may change before the tutorial hears of the
  // finished move.
  const int mover = Master::vez;
  const NuviOwnership ownership(conquista);
  NuviLiveMove move(valores, boardSeeds, seeds, ownership, mover, indeceCasa);
  NuviEvent event{};
  while (move.Next(event)) {
    const int row = event.ring / 6, pit = event.ring % 6;
    switch (event.kind) {
      case NuviEvent::Kind::Lift:
        if (soundGame) soundGame->PlayApanharPedras();
        if (ManagerMao* hands = Hands()) co_await hands->MoverMao(mover, row, pit, 0);
        if (OruManager* oru = Seeds()) oru->PedrasNaMao(mover, event.ring);
        ShowPit(event.ring);
        // The flag is false for the opening lift and true for each later one in the same move.
        if (script) script->SeedsTaken(move.lifts() > 1);
        break;
      case NuviEvent::Kind::Sow:
        if (ManagerMao* hands = Hands()) co_await hands->MoverMao(mover, row, pit, 1);
        if (OruManager* oru = Seeds()) co_await oru->PedraNoCampo(mover, event.ring);
        if (soundGame) soundGame->PlayDeixarPedra();
        ShowPit(event.ring);
        if (script && valores[event.ring] == 4 && !move.roundOver())
          script->MadeFour(move.inHand() == 0, ownership.OwnedByPlayer0(event.ring));
        break;
      case NuviEvent::Kind::Capture:
        // Passing false selects the separate capture hand, because the mover's own hand may still
        // be carrying seeds.
        co_await CapturarPedras(event.player, event.ring, false);
        co_await WaitForSeconds{kAfterCapture};
        ShowPit(event.ring);
        break;
      case NuviEvent::Kind::LastFour:
        ShowStore(event.player);
        if (script) script->LastFour();
        // The sweep runs as its own routine and waits for this one to finish, so it must not be
        // awaited here: each would wait for the other.
        StartRoutine(LimparTabuleiro(event.player), "LimparTabuleiro");
        break;
    }
  }
  if (move.stoppedAtLimit())
    engine().log().Write("Nuvi: the move from " + std::to_string(indeceCasa) + " stopped at the lift limit");
  if (ManagerMao* hands = Hands()) co_await hands->ResetPosition(mover);
  // The turn is handed on only while the round continues. Eleven captures of four leave 48 - 44 =
  // 4 seeds, and from there LimparTabuleiro and NextRound take over.
  if (boardSeeds > 4) {
    // If the opponent's pits are all empty, the mover plays again and Master::vez stays as it is.
    const bool again = CamposVazio(1 - mover);
    if (mover == 0) {
      if (again) {
        // Input was closed at the start of the move and no turn change will reopen it, so it is
        // opened here.
        OpenTurnAgain();
      } else {
        Master::DefinirVezPia();
        // Started without asking who plays row 1: JogadaAI returns at once unless the computer is
        // on and it is player 1's turn.
        StartRoutine(JogadaAI(), kComputerRoutine);
      }
    } else if (again) {
      OpenTurnAgain();
      StartRoutine(JogadaAI(), kComputerRoutine);
    } else {
      Master::DefinirVezPia();
    }
    if (script) script->AfterMove(mover, again);
    // Against a bot the match controller runs online: the turn, again or not, opens through it.
    if (multiBot) multiBot->SwitchVez(Master::vez);
  }
  animando = false;
}

// Online matches are left out because their input opens through the match controller. Under the
// pause menu input stays closed.
void RulesNuvi::OpenTurnAgain() {
  if (!Multiplayer && !Master::fim && !Master::Paused()) Master::pdJogar = true;
}

// Hands 0 and 1 belong to the players' moves and hands 2 and 3 to captures, so a capture by player
// 1 during a move uses hand 1 + 2 = 3. The store label changes before the hand sets off.
Routine RulesNuvi::CapturarPedras(int vez, int indeceCasa, bool endedmove) {
  const int mao = endedmove ? vez : vez + 2;
  co_await WaitForSecondsRealtime{kBeforeCaptureCount};
  ShowStore(vez);
  co_await WaitForSeconds{kBeforeCaptureHand};
  ManagerMao* hands = Hands();
  if (hands) co_await hands->MoverMao(mao, indeceCasa / 6, indeceCasa % 6, 0);
  if (OruManager* oru = Seeds()) oru->PedrasNaMao(mao, indeceCasa);
  if (hands) co_await hands->ResetPosition(mao);
  if (OruManager* oru = Seeds()) co_await oru->ComerPedras(mao);
  ShowPit(indeceCasa);
}

// Raises both blocking flags before waiting for the move to end, so no touch slips in between.
// Only pits are emptied here; seeds is not increased, so the share worked out in NextRound rests
// on what the move itself has counted.
Routine RulesNuvi::LimparTabuleiro(int vez) {
  betweenRounds_ = true;
  Master::fim = true;
  co_await engine::WaitWhile([this] { return animando || IsRunning(kMoveRoutine); });
  ManagerMao* hands = Hands();
  for (int ring = 0; ring < 12; ++ring) {
    if (valores[ring] <= 0) continue;
    valores[ring] = 0;
    ShowStore(vez);
    if (hands) co_await hands->MoverMao(vez, ring / 6, ring % 6, 0);
    co_await WaitForSeconds{kSweepPerPit};
    if (OruManager* oru = Seeds()) oru->PedrasNaMao(vez, ring);
    ShowPit(ring);
  }
  if (hands) co_await hands->ResetPosition(vez);
  if (OruManager* oru = Seeds()) co_await oru->ComerPedras(vez);
  co_await WaitForSeconds{kAfterSweep};
  StartRoutine(NextRound(), "NextRound");
}

// Clearing betweenRounds_ does not reopen the board, since Master::fim is still set from the
// sweep. The totals must be stored before PontuacaoTotal runs.
void RulesNuvi::EndMatch(int total0, int total1) {
  Master::numPedras[0] = total0;
  Master::numPedras[1] = total1;
  betweenRounds_ = false;
  Master::PontuacaoTotal();
}

Routine RulesNuvi::NextRound() {
  // One pit for every four seeds captured: 28 seeds give player 0 seven pits and leave five to
  // player 1. With 0 or 12 one side has no pits left, so the match ends with a fixed 12 to 36
  // score instead of the round's own counts.
  const int c = seeds[0] / 4;
  conquista = c;
  if (c == 0) {
    EndMatch(12, 36);
    co_return;
  }
  if (c == 12) {
    if (NuviTutorial* script = ScriptedTutorial()) co_await script->MatchWon();
    EndMatch(36, 12);
    co_return;
  }
  ++round;
  valores.fill(4);
  preferences::Preferences& prefs = engine().preferences();
  // The stored first player is both input and output: this round's choice is saved and becomes the
  // starting point for the next round's.
  player = NuviRound::FirstMover(c, prefs.GetInt(keys::kFirstPlayer));
  prefs.SetInt(keys::kFirstPlayer, player);
  seeds = {0, 0};
  boardSeeds = 48;
  // The match goes on: the new round's board keeps the match's move count, or in the tutorial
  // goes on with the round's part of the script.
  NuviTutorial* script = ScriptedTutorial();
  const int moves = script ? script->RoundStartMove(round) : Master::iteracoes;
  if (auto* master = Manager ? Manager->GetComponent<Master>() : nullptr) master->InicializarCampo();
  Master::iteracoes = moves;
  Master::fim = true;  // until the ownership of the new round is in place
  if (auto* pieces = Manager ? Manager->GetComponent<ManagerPiece>() : nullptr) pieces->ResetSementes();
  co_await WaitForSeconds{kBeforeOwnership};
  cloneconquista = c;
  // Must come after conquista is set and before PutColor, which colours by the lists filled here.
  InserirCampos();
  PutColor();
  Master::fim = false;
  betweenRounds_ = false;
  co_await WaitForSecondsRealtime{kBeforeNextRoundBanner};
  StartRoutine(ShowRound(), "ShowRound");
  if (Multiplayer) {
    if (auto* online = online::JogabilidadeOnline::Of(engine())) online->SwitchVez(Master::vez);
  }
  if (multiBot) multiBot->SwitchVez(Master::vez);
  // The turn comes from Master::vez as it stands after the board was set up; the computer waits so
  // that the banner can be seen first.
  if (Master::vez == 1 && Master::vsComputer) StartRoutine(WaitToPlay(), "WaitToPlay");
  if (script) script->NewRound(round);
}

// Without a banner object the text's own object is shown and hidden instead, and an untranslated
// word falls back to the plain English one.
Routine RulesNuvi::ShowRound() {
  // The banner shows in every match, not only in the tutorial: a new round also means new pits.
  if (!roundText) co_return;
  const std::string word = offlineLanguage ? offlineLanguage->Text("Round") : std::string();
  roundText->text = (word.empty() ? std::string("Round") : word) + " " + std::to_string(round);
  SceneObject& banner = roundBanner ? *roundBanner : roundText->object();
  banner.SetActive(true);
  co_await WaitForSeconds{kBannerSeconds};
  banner.SetActive(false);
}

// Picks one of player 0's filled pits and closes input, but does not play it; the caller does.
// Returns -1 when no pit holds seeds.
int RulesNuvi::JogadaAleatoria() {
  Master::pdJogar = false;
  std::vector<int> playable;
  for (int r : AINuvi::listpl1)
    if (valores[r] > 0) playable.push_back(r);
  if (playable.empty()) return -1;
  return playable[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(playable.size())))];
}

Routine RulesNuvi::JogadaAI() {
  if (!Master::vsComputer || Master::vez != 1 || Master::fim || betweenRounds_) co_return;
  auto* ai = object().GetComponent<AINuvi>();
  if (!ai) co_return;
  co_await ai->JogadaAI();
  // The computer may think under the pause menu, but its move waits for the game to go on.
  co_await engine::WaitWhile([] { return Master::Paused(); });
  // Checked again because the turn, the round or the match may have changed while the computer was
  // thinking or the game was paused.
  if (Master::vez != 1 || Master::fim || betweenRounds_) co_return;
  int campo = AINuvi::idCampo;
  // Guards the live board against an unusable search result: out of range, player 0's pit, or an
  // empty one.
  if (campo < 0 || campo > 11 || pertenceplayer(campo) || valores[campo] == 0) {
    // No move could be valued (every one would relay past the search's limit): the live move
    // has its own limit, so any own pit with seeds can be played.
    std::vector<int> playable;
    for (int r : AINuvi::listpl2)
      if (valores[r] > 0) playable.push_back(r);
    engine().log().Write("Nuvi: the search valued no move (" + std::to_string(campo) +
                         "); playing at random");
    if (playable.empty()) co_return;
    campo = playable[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(playable.size())))];
  }
  Jogar(campo);
}

// If a computer turn is already running after the delay, no second one is started.
Routine RulesNuvi::WaitToPlay() {
  co_await WaitForSecondsRealtime{kComputerDelay};
  if (!IsRunning(kComputerRoutine)) StartRoutine(JogadaAI(), kComputerRoutine);
}

// Starts from whatever Master holds, not from a fixed opening: with 8 and 4 seeds already
// captured, 48 - 8 - 4 = 36 remain on the board. Ownership starts at six pits each, whatever the
// counts.
void RulesNuvi::NewGame() {
  clonevalores.fill(4);
  seeds = {Master::numPedras[0], Master::numPedras[1]};
  conquista = 6;
  boardSeeds = 48 - seeds[0] - seeds[1];
  cloneboardSeeds = boardSeeds;
  for (int k = 0; k < 6; ++k) {
    valores[k] = Master::numOru[0][k];
    valores[6 + k] = Master::numOru[1][k];
  }
  cloneconquista = 6;
  InserirCampos();
  if (NuviTutorial* script = ScriptedTutorial()) {
    // The script gets its turn once the board and the lists are filled; in other matches
    // clonevalores takes a copy of the starting board instead.
    script->NewGame();
  } else {
    clonevalores = valores;
  }
  player = engine().preferences().GetInt(keys::kFirstPlayer);
  animando = false;
  betweenRounds_ = false;
  started_ = true;
  Master::fim = false;
  round = 1;
  PutColor();
  StartRoutine(ShowRound(), "ShowRound");
  if (Master::vez == 1 && Master::vsComputer) StartRoutine(WaitToPlay(), "WaitToPlay");
}

// Looks at the pits a player owns, which need not be one row. A player with no filled pit cannot
// move, which is what gives the other side another turn.
bool RulesNuvi::CamposVazio(int playerOfPits) const {
  for (int r : playerOfPits == 0 ? AINuvi::listpl1 : AINuvi::listpl2)
    if (valores[r] > 0) return false;
  return true;
}

// The lists are shared with the computer player and with pertenceplayer, so a change of conquista
// has no effect on play until this has run.
void RulesNuvi::InserirCampos() {
  const NuviOwnership ownership(conquista);
  AINuvi::listpl1 = ownership.Pits(0);
  AINuvi::listpl2 = ownership.Pits(1);
}

// Labels are found by row and pit but coloured by owner, so it has to run again after each new
// share-out. Missing rows, labels or images are skipped.
void RulesNuvi::PutColor() {
  SceneObject* rows[2] = {Campospl1, Campospl2};
  for (int ring = 0; ring < 12; ++ring) {
    SceneObject* label = rows[ring / 6] ? rows[ring / 6]->Child(ring % 6) : nullptr;
    auto* pill = label ? label->GetComponent<engine::Image>() : nullptr;
    if (pill) pill->color = pertenceplayer(ring) ? kPlayer0Colour : kPlayer1Colour;
  }
}

}  // namespace tabuleiro
