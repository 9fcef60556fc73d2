/*
 * Takes moves back by keeping a snapshot of the match for each resting position. Update adds one
 * whenever the match is at rest with a new move count, Target picks the snapshot to return to, and
 * Undo drops the later ones and has Restore write it into the class-wide state and the scene. Both
 * the snapshots and the undo depend on AtRest, so a half-played move is neither stored nor
 * interrupted.
 */
#include "core/MatchUndo.h"

#include <algorithm>

#include "core/ManagerPiece.h"
#include "core/Master.h"
#include "core/MatchRecorder.h"
#include "core/PreferenceKeys.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "core/StoredValue.h"
#include "ingame/CanvasInGame.h"
#include "ingame/ManagerInGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro {

namespace {

constexpr const char* kMoveRoutine = "MoverPedras";
constexpr int kNuvi = 2;
constexpr const char* kHintMarkerName = "Anim(Clone)";

template <typename T>
T* RulesOn() {
  // Null when there is no holder or it lacks that component; callers test for it.
  return Master::ModalidadeStatic ? Master::ModalidadeStatic->GetComponent<T>() : nullptr;
}

}  // namespace

void MatchUndo::Start() {
  const int players = ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent);
  allowed_ = !Master::multiplayerstatic && ReadStoredInt(engine(), keys::kTutorial, stored::kTutorial) == 0 &&
             (players == 0 || players == 1);
  variant_ = ReadStoredInt(engine(), keys::kTipoJogo, stored::kVariant);
  history_.clear();
  if (button) button->object().SetActive(allowed_);
}

// Nuvi answers through TakesTouches. The other variants need the input open and no move routine
// running, since a snapshot taken while seeds are moving would hold a board between two positions.
bool MatchUndo::AtRest() const {
  if (Master::fim || Master::Paused()) return false;
  if (variant_ == kNuvi) {
    const auto* nuvi = RulesOn<RulesNuvi>();
    return nuvi && nuvi->TakesTouches();
  }
  if (!Master::pdJogar) return false;
  const engine::Component* rules =
      variant_ == 0 ? static_cast<const engine::Component*>(RulesOn<RegraPia>()) : RulesOn<RegraSeca>();
  return rules && !rules->IsRunning(kMoveRoutine);
}

void MatchUndo::Update() {
  if (!allowed_) return;
  if (AtRest()) {
    // A new round of Nuvi deals the pits again: its moves are not taken back across it.
    if (variant_ == kNuvi && !history_.empty() && history_.back().round != RulesNuvi::round) history_.clear();
    // The move count identifies a position, so frames spent waiting for a touch add nothing. After
    // an undo the last snapshot has the restored count and is not stored twice.
    if (history_.empty() || history_.back().iteracoes != Master::iteracoes) history_.push_back(Take());
  }
  if (button) button->interactable = CanUndo();
}

// Index of the newest earlier snapshot with the same player to move, or -1. Against the computer,
// with snapshots at counts 0, 1 and 2 and turns 0, 1 and 0, an undo at 2 goes back to 0, taking
// back the reply along with the player's own move.
int MatchUndo::Target() const {
  if (!allowed_ || !AtRest() || (Master::vsComputer && Master::vez != 0)) return -1;
  for (int i = static_cast<int>(history_.size()) - 1; i >= 0; --i) {
    const Snapshot& s = history_[static_cast<std::size_t>(i)];
    if (s.iteracoes < Master::iteracoes && s.vez == Master::vez) return i;
  }
  return -1;
}

bool MatchUndo::CanUndo() const {
  return Target() >= 0;
}

bool MatchUndo::Undo() {
  const int target = Target();
  if (target < 0) return false;
  // Worked out before Restore, which overwrites Master::iteracoes. Going from count 6 to 4 tells
  // the recorder to drop two taps.
  const int takenBack = Master::iteracoes - history_[static_cast<std::size_t>(target)].iteracoes;
  // The target itself is kept as the last entry, so a further undo can search back from it.
  history_.resize(static_cast<std::size_t>(target) + 1);
  Restore(history_.back());
  ++undos_;
  if (auto* recorder = object().GetComponent<MatchRecorder>()) recorder->TakeBack(takenBack);
  engine().log().Write("MatchUndo: " + std::to_string(takenBack) + " moves taken back");
  return true;
}

MatchUndo::Snapshot MatchUndo::Take() const {
  Snapshot s{};
  // The two rows of six lie one after the other in memory, so the board is copied as 12 integers
  // in one run.
  std::copy(&Master::numOru[0][0], &Master::numOru[0][0] + 12, &s.board[0][0]);
  s.captured = {Master::numPedras[0], Master::numPedras[1]};
  s.vez = Master::vez;
  s.iteracoes = Master::iteracoes;
  s.jaganhou = Master::jaganhou;
  s.japerdeu = Master::japerdeu;
  // Rule state is taken from a component only when its variant is being played; otherwise the
  // snapshot keeps its empty values, and Restore applies the same test.
  if (const auto* seca = RulesOn<RegraSeca>(); seca && variant_ == 1)
    s.possibleloopcases = seca->possibleloopcases;
  s.loop = RegraSeca::loop;
  s.showPanelWin = RegraSeca::showPanelWin;
  s.showPanelLose = RegraSeca::showPanelLose;
  s.primeiroloop = RegraSeca::primeiroloop;
  if (const auto* nuvi = RulesOn<RulesNuvi>(); nuvi && variant_ == kNuvi) {
    s.valores = nuvi->valores;
    s.seeds = nuvi->seeds;
    s.boardSeeds = RulesNuvi::boardSeeds;
    s.round = RulesNuvi::round;
  }
  return s;
}

void MatchUndo::Restore(const Snapshot& s) {
  std::copy(&s.board[0][0], &s.board[0][0] + 12, &Master::numOru[0][0]);
  Master::numPedras[0] = s.captured[0];
  Master::numPedras[1] = s.captured[1];
  Master::vez = s.vez;
  Master::iteracoes = s.iteracoes;
  Master::jaganhou = s.jaganhou;
  Master::japerdeu = s.japerdeu;
  auto* nuvi = variant_ == kNuvi ? RulesOn<RulesNuvi>() : nullptr;
  if (nuvi) {
    nuvi->valores = s.valores;
    nuvi->seeds = s.seeds;
    RulesNuvi::boardSeeds = s.boardSeeds;
    // The seed objects are laid out from the live board, which Nuvi's moves leave alone.
    for (int ring = 0; ring < 12; ++ring)
      Master::numOru[ring / 6][ring % 6] = s.valores[static_cast<std::size_t>(ring)];
  }
  if (auto* seca = RulesOn<RegraSeca>(); seca && variant_ == 1) seca->possibleloopcases = s.possibleloopcases;
  RegraSeca::loop = s.loop;
  RegraSeca::showPanelWin = s.showPanelWin;
  RegraSeca::showPanelLose = s.showPanelLose;
  // listpl1 and listpl2 describe the scratch board, so it is renewed before they are. Both calls
  // come after the live board is back.
  Master::cloneArrayInicial();
  Master::VerifiCamposNotNull();
  if (auto* canvas = Master::CanvasStatic ? Master::CanvasStatic->GetComponent<CanvasInGame>() : nullptr) {
    canvas->InicializarCampos();
    if (nuvi) {
      canvas->Atualizar_Placar(0, s.seeds[0]);
      canvas->Atualizar_Placar(1, s.seeds[1]);
    }
  }
  RegraSeca::primeiroloop = s.primeiroloop;
  // A hint shown for the position taken back no longer holds.
  engine().ForEachObject([](engine::SceneObject& o) {
    // Objects already waiting to be destroyed are passed over, so none is destroyed twice.
    if (o.name() == kHintMarkerName && !o.destroyPending()) o.Destroy();
  });
  RegraSeca::posjogClone = nullptr;
  RegraPia::posjogClone = nullptr;
  if (auto* pieces = object().GetComponent<ManagerPiece>()) pieces->ResetSementes();
  if (Master::managerInGame) Master::managerInGame->ShowVez(Master::vez);
  // AtRest needs open input in the other variants, so this also allows another undo straight away.
  // Nuvi decides about touches itself.
  if (!nuvi) Master::pdJogar = true;
}

}  // namespace tabuleiro
