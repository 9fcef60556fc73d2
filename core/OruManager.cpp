#include "core/OruManager.h"

#include <algorithm>
#include <cmath>

#include "core/ManagerPiece.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RigidBody.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro {

using engine::Routine;
using engine::SceneObject;

namespace {

// Where the seeds sit in the hand's seed holder: all carried seeds on one spot, and the spot a
// seed is let go from.
constexpr engine::Vec3 kCarried{-0.048f, -0.08f, 0.029f};
constexpr engine::Vec3 kLetGo{-0.0919f, -0.114f, 0.023f};
// Captured seeds drop into their store from this far above their spot (store-local units).
constexpr float kStoreDrop = 0.02f;

}  // namespace

void OruManager::Start() {
  StartRoutine(FindBuracosParent(), "FindBuracosParent");
}

Routine OruManager::FindBuracosParent() {
  co_await engine::WaitForSecondsRealtime{2};
  BuracosParent = FindPitHolder(Tabuleiro);
  if (!BuracosParent) engine().log().Write("OruManager: no pit holder in the board copy");
}

SceneObject* OruManager::FindPitHolder(const SceneObject* tabuleiro) {
  SceneObject* node = tabuleiro ? tabuleiro->Child(0) : nullptr;
  for (std::size_t index : {1, 0, 0}) node = node ? node->Child(index) : nullptr;
  return node;
}

SceneObject* OruManager::SeedHolder(const SceneObject* hand) {
  SceneObject* model = hand ? hand->Child(0) : nullptr;
  return model ? model->Child(0) : nullptr;
}

std::vector<SceneObject*> OruManager::SeedsIn(const SceneObject* holder) {
  std::vector<SceneObject*> seeds;
  if (!holder) return seeds;
  for (const auto& child : holder->children())
    if (child->GetComponent<engine::RigidBody>()) seeds.push_back(child.get());
  return seeds;
}

SceneObject* OruManager::FindPit(const SceneObject* pitHolder, const SceneObject* tabuleiro, int realcampo) {
  if (realcampo < 0 || realcampo >= 12) return nullptr;
  const SceneObject* holder = pitHolder ? pitHolder : FindPitHolder(tabuleiro);
  return holder ? holder->Child(static_cast<std::size_t>(realcampo)) : nullptr;
}

SceneObject* OruManager::Pit(int realcampo) const {
  return FindPit(BuracosParent, Tabuleiro, realcampo);
}

SceneObject* OruManager::HandHolder(int mao) const {
  if (mao < 0 || static_cast<std::size_t>(mao) >= Maos.size()) return nullptr;
  return SeedHolder(Maos[static_cast<std::size_t>(mao)]);
}

void OruManager::CompleteSeeds() {
  if (auto* pieces = object().GetComponent<ManagerPiece>()) pieces->CompleteSeeds();
}

void OruManager::PedrasNaMao(int mao, int realcampo) {
  CompleteSeeds();
  SceneObject* pit = Pit(realcampo);
  SceneObject* holder = HandHolder(mao);
  if (!pit || !holder) {
    engine().log().Write("OruManager: no pit " + std::to_string(realcampo) + " or hand " +
                         std::to_string(mao));
    return;
  }
  for (SceneObject* seed : SeedsIn(pit)) {
    auto* body = seed->GetComponent<engine::RigidBody>();
    body->isKinematic = true;
    body->useGravity = false;
    seed->SetParent(holder, true);
    seed->localPosition = kCarried;
  }
}

Routine OruManager::PedraNoCampo(int mao, int realcampo) {
  CompleteSeeds();
  SceneObject* pit = Pit(realcampo);
  SceneObject* holder = HandHolder(mao);
  const auto seeds = SeedsIn(holder);
  if (!pit || seeds.empty()) co_return;
  SceneObject* seed = seeds.front();
  auto* body = seed->GetComponent<engine::RigidBody>();
  seed->localPosition = kLetGo;
  co_await engine::WaitForSeconds{0.06};
  body->useGravity = true;
  // The seeds' waits run in real time, shortened by the player's animation speed.
  co_await engine::WaitForSecondsRealtime{0.1 / engine().gameSpeed()};
  // A restart may have collected the seed meanwhile; it then stays where the restart put it.
  if (seed->parent() != holder) co_return;
  body->isKinematic = false;
  body->WakeUp();
  seed->SetParent(pit, true);
  // Each seed falls onto a spot of its own, beside or on the seeds already there, so that the pit
  // shows its count.
  auto* pieces = object().GetComponent<ManagerPiece>();
  if (!pieces) co_return;
  const engine::Vec3 spot = pieces->SpotFor(static_cast<int>(SeedsIn(pit).size()) - 1);
  ManagerPiece::RestAt(*seed, spot);
  const engine::Vec3 from = seed->WorldPosition();
  const engine::Vec3 to = pit->TransformPoint(spot);
  const float fall = from.y - to.y;
  const float seconds = fall > 0 ? std::sqrt(2 * fall / -engine::RigidBody::kGravity) : 0;
  if (seconds > 0) body->velocity = {(to.x - from.x) / seconds, 0, (to.z - from.z) / seconds};
  StartRoutine(LandOnSpot(seed, pit, spot));
}

Routine OruManager::LandOnSpot(SceneObject* seed, SceneObject* pit, engine::Vec3 spot) {
  auto* body = seed->GetComponent<engine::RigidBody>();
  co_await engine::WaitUntil{[seed, pit, body] { return body->IsSleeping() || seed->parent() != pit; }};
  if (seed->parent() != pit) co_return;  // carried off (or collected by a restart) on the way
  seed->localPosition.x = spot.x;
  seed->localPosition.z = spot.z;
}

Routine OruManager::ComerPedras(int mao) {
  CompleteSeeds();
  const auto carried = SeedsIn(HandHolder(mao));
  if (!carried.empty() && stores[0] && stores[1]) {
    if (SeedsIn(stores[0]).empty() && SeedsIn(stores[1]).empty()) pedrascomids = 0;
    for (SceneObject* seed : carried) {
      PutInStore(*seed, mao % 2);
      ++pedrascomids;
    }
  }
  co_await engine::WaitForSecondsRealtime{0.4 / engine().gameSpeed()};
}

void OruManager::PutInStore(SceneObject& seed, int player) {
  SceneObject* store = player == 0 || player == 1 ? stores[static_cast<std::size_t>(player)] : nullptr;
  if (!store) return;
  const auto index = SeedsIn(store).size();
  const engine::Vec3 spot =
      storeSpots.empty() ? engine::Vec3{} : storeSpots[std::min(index, storeSpots.size() - 1)];
  seed.SetParent(store, false);
  seed.localPosition = {spot.x, spot.y + kStoreDrop, spot.z};
  seed.localRotation = engine::Quat::Identity();
  seed.SetActive(true);
  ManagerPiece::RestAt(seed, spot);
  auto* body = seed.GetComponent<engine::RigidBody>();
  body->Sleep();  // a seed taken while it fell keeps none of its fall
  body->isKinematic = false;
  body->useGravity = true;
  body->WakeUp();
}

}  // namespace tabuleiro
