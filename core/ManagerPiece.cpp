/*
 * Spawns the opening seeds pit by pit over many frames, and after a restart reuses the existing
 * seed objects instead of making new ones. Each spawn is counted in created_ against planned_ and
 * queued in unsettled_ until it is placed, so CompleteSeeds can finish the opening at any moment
 * and the pit routines then find nothing left to do. ResetSementes relies on this: it completes
 * the opening, gathers the seeds under PedrasComidas and lets LayOutSeeds deal them out by the
 * counts in Master, which must be refilled beforehand.
 */
#include "core/ManagerPiece.h"

#include <algorithm>

#include "core/ManagerMao.h"
#include "core/Master.h"
#include "core/OruManager.h"
#include "core/PreferenceKeys.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "core/StoredValue.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RigidBody.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

using engine::NextFrame;
using engine::Routine;
using engine::SceneObject;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;

namespace {

// An index read from the preferences, kept inside the list it picks from.
std::size_t DesignIndex(int stored, std::size_t count) {
  // A negative or too large index falls back to the first design. An empty list gives 0 as well,
  // so callers must rule it out; InstantiateTabuleiro does.
  return stored >= 0 && static_cast<std::size_t>(stored) < count ? static_cast<std::size_t>(stored) : 0;
}

// New seeds are let go this far above their spot (board units) and fall onto it.
constexpr float kDropHeight = 0.03f;

}  // namespace

void ManagerPiece::Start() {
  auto& prefs = engine().preferences();
  prefs.SetInt(keys::kIdTabuleiro, 0);
  prefs.SetInt(keys::kIdSemente, 0);
  InstantiateTabuleiro();
}

void ManagerPiece::InstantiateTabuleiro() {
  if (tabuleiros.empty() || pedras.empty() || !tabuleiroParente) {
    engine().log().Write("ManagerPiece: no board or seed design to create");
    return;
  }
  const auto design = DesignIndex(engine().preferences().GetInt(keys::kIdTabuleiro), tabuleiros.size());
  board_ = &engine().Instantiate(tabuleiros[design], tabuleiroParente);
  // The bookkeeping is cleared before the routines start, because they and CompleteSeeds work from
  // it. With -1 the live board is read only when a pit is first asked for.
  planned_.fill(-1);
  created_.fill(0);
  unsettled_.clear();
  for (int row = 0; row < 2; ++row) StartRoutine(CreateRowSeeds(row));
}

Routine ManagerPiece::CreateRowSeeds(int row) {
  co_await WaitForSecondsRealtime{0.6};
  for (int pit = 0; pit < 6; ++pit) StartRoutine(CreatePitSeeds(row, pit));
}

Routine ManagerPiece::CreatePitSeeds(int row, int pit) {
  const int ring = pit + 6 * row;
  // Tested again for each seed, so once CompleteSeeds has filled the pit this routine makes no
  // more.
  while (created_[ring] < PlannedSeeds(ring)) {
    SceneObject& seed = SpawnSeed(ring);
    co_await WaitForSeconds{0.05};
    // CompleteSeeds may have settled it meanwhile (and a move may have carried it off).
    auto pending = std::find_if(unsettled_.begin(), unsettled_.end(),
                                [&](const Unsettled& u) { return u.seed == &seed; });
    if (pending != unsettled_.end()) {
      SettleSeed(seed, pending->indexInPit);
      unsettled_.erase(pending);
    }
    co_await NextFrame{};
  }
}

int ManagerPiece::PlannedSeeds(int ring) {
  // Later moves do not change the plan: a pit fixed at 4 still gets 4 objects after its live count
  // rises to 5. The clamp keeps a negative count from looking like the unset -1. Ring 8 reads row
  // 1, pit 2.
  if (planned_[ring] < 0) planned_[ring] = std::max(0, Master::numOru[ring / 6][ring % 6]);
  return planned_[ring];
}

SceneObject* ManagerPiece::Pit(int ring) const {
  return OruManager::FindPit(nullptr, tabuleiroParente, ring);
}

SceneObject& ManagerPiece::SpawnSeed(int ring) {
  const auto design = DesignIndex(engine().preferences().GetInt(keys::kIdSemente), pedras.size());
  SceneObject& seed = engine().Instantiate(pedras[design]);
  seed.localPosition = {0, 0.4f, 0};
  seed.localRotation = engine::Quat::Identity();
  if (auto* body = seed.GetComponent<engine::RigidBody>()) body->Sleep();
  seed.SetParent(Pit(ring), true);
  // Queued before the count goes up, so the first seed of a pit gets index 0.
  unsettled_.push_back({&seed, created_[ring]});
  ++created_[ring];
  return seed;
}

engine::Vec3 ManagerPiece::SpotFor(int indexInPit) const {
  if (instancepos.empty() || indexInPit < 0) return {};
  return instancepos[static_cast<std::size_t>(indexInPit) % instancepos.size()];
}

void ManagerPiece::RestAt(SceneObject& seed, engine::Vec3 spot) {
  auto* body = seed.GetComponent<engine::RigidBody>();
  // Scales the pit-local height to the world: 0.02 under a parent scale of 1.5 gives 0.03. The
  // seed must already have its parent; without one nothing is set.
  if (body && seed.parent()) body->restingLift = spot.y * seed.parent()->WorldScale().y;
}

void ManagerPiece::SettleSeed(SceneObject& seed, int indexInPit) {
  auto& random = engine().random();
  const engine::Vec3 spot = SpotFor(indexInPit);
  seed.localPosition = {spot.x, spot.y + kDropHeight, spot.z};
  RestAt(seed, spot);
  seed.localScale = {random.Range(0.02323f, 0.02953f), random.Range(0.02482f, 0.02805f),
                     random.Range(0.022534f, 0.028812f)};
  // SpawnSeed put the body to sleep; it wakes last, when its position and resting height are
  // already set.
  if (auto* body = seed.GetComponent<engine::RigidBody>()) body->WakeUp();
}

void ManagerPiece::CompleteSeeds() {
  if (!board_) return;
  for (const Unsettled& u : unsettled_) SettleSeed(*u.seed, u.indexInPit);
  unsettled_.clear();
  for (int ring = 0; ring < 12; ++ring) {
    while (created_[ring] < PlannedSeeds(ring)) {
      const int index = created_[ring];
      SceneObject& seed = SpawnSeed(ring);
      // Drops the entry SpawnSeed has just queued, since the seed is settled right here. The list
      // was emptied above, so the last entry is that seed.
      unsettled_.pop_back();
      SettleSeed(seed, index);
    }
  }
}

bool ManagerPiece::SeedsComplete() const {
  if (!board_ || !unsettled_.empty()) return false;
  // A pit whose plan is still -1 counts as incomplete; comparing the counts alone would pass it,
  // because 0 is not below -1.
  for (int ring = 0; ring < 12; ++ring)
    if (planned_[ring] < 0 || created_[ring] < planned_[ring]) return false;
  return true;
}

void ManagerPiece::ResetSementes() {
  engine().SetTimeScale(1);
  // Without this, opening routines still running would go on adding seeds after the pits were
  // emptied, on top of those laid out again.
  CompleteSeeds();
  if (!PedrasComidas) return;
  std::vector<SceneObject*> holders;
  for (int ring = 0; ring < 12; ++ring) holders.push_back(Pit(ring));
  // Seeds still carried by a hand, and the captured ones, belong to the fresh board too.
  if (auto* oru = object().GetComponent<OruManager>()) {
    for (std::size_t mao = 0; mao < oru->Maos.size(); ++mao)
      holders.push_back(oru->HandHolder(static_cast<int>(mao)));
    holders.insert(holders.end(), oru->stores.begin(), oru->stores.end());
  }
  for (SceneObject* holder : holders) {
    for (SceneObject* seed : OruManager::SeedsIn(holder)) {
      seed->GetComponent<engine::RigidBody>()->isKinematic = true;
      seed->SetActive(false);
      seed->SetParent(PedrasComidas, true);
    }
  }
  // A layout still running from an earlier restart would draw on the same pool and could start the
  // match a second time.
  StopRoutine("LayOutSeeds");
  StartRoutine(LayOutSeeds(), "LayOutSeeds");
}

Routine ManagerPiece::LayOutSeeds() {
  for (int ring = 0; ring < 12; ++ring) {
    SceneObject* pit = Pit(ring);
    for (int i = 0; pit && i < Master::numOru[ring / 6][ring % 6]; ++i) {
      // Read afresh for each seed, because moving one into a pit takes it out of the pool.
      auto pool = OruManager::SeedsIn(PedrasComidas);
      if (pool.empty()) {
        engine().log().Write("ManagerPiece: fewer seed objects than seeds on the board");
        break;
      }
      SceneObject* seed = pool.front();
      seed->SetParent(pit, true);
      const engine::Vec3 spot = SpotFor(i);
      seed->localPosition = {spot.x, spot.y + 0.006f, spot.z};
      RestAt(*seed, spot);
      seed->SetActive(true);
      auto* body = seed->GetComponent<engine::RigidBody>();
      body->WakeUp();
      body->useGravity = true;
      body->isKinematic = false;
    }
  }
  // The seeds already captured (a position put on the board, a match resumed) lie in their stores.
  if (auto* oru = object().GetComponent<OruManager>()) {
    // The pits were served first, so the pool holds what they left: with 40 of 48 seeds in the
    // pits, 8 remain for the two stores.
    for (int player = 0; player < 2; ++player) {
      for (int i = 0; i < CapturedBy(player); ++i) {
        auto pool = OruManager::SeedsIn(PedrasComidas);
        if (pool.empty()) break;
        oru->PutInStore(*pool.front(), player);
      }
    }
  }
  co_await WaitForSecondsRealtime{1.3};
  const int numPlayer = ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent);
  engine().log().Write("Num Player: " + std::to_string(numPlayer));
  if (numPlayer == 0) NewGameAgainstComputer(engine(), Modalidades);
}

int ManagerPiece::CapturedBy(int player) const {
  // Nuvi counts the captures of the round in its own rules.
  const auto* nuvi = Modalidades ? Modalidades->GetComponent<RulesNuvi>() : nullptr;
  // The variant is tested too, because the holder can carry the Nuvi rules while another variant
  // is being played.
  if (nuvi && engine().preferences().GetInt(keys::kTipoJogo) == 2) return nuvi->seeds[player];
  return Master::numPedras[player];
}

void ManagerPiece::ResetHands() {
  StartRoutine(ResetHandsInTurn(), "ResetHands");
}

Routine ManagerPiece::ResetHandsInTurn() {
  // One hand movement is tracked at a time, so the hands go back one after another.
  auto* hands = object().GetComponent<ManagerMao>();
  if (!hands) co_return;
  // ResetPosition ends at once for a hand that does not exist, so a scene with two hands passes
  // through this loop unharmed.
  for (int mao = 0; mao < 4; ++mao) co_await hands->ResetPosition(mao);
}

void ManagerPiece::NewGameAgainstComputer(engine::Engine& engine, SceneObject* modalidades) {
  if (!modalidades) return;
  // Callers check beforehand that the opponent is the computer. Variant 2 and unknown values start
  // nothing here.
  switch (engine.preferences().GetInt(keys::kTipoJogo)) {
    case 0:
      if (auto* pia = modalidades->GetComponent<RegraPia>()) pia->NewGame();
      break;
    case 1:
      if (auto* seca = modalidades->GetComponent<RegraSeca>()) seca->NewGame();
      break;
    default:
      break;
  }
}

}  // namespace tabuleiro
