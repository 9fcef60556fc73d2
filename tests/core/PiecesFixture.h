#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/scene/GameWorld.h"
#include "core/DetectPlay.h"
#include "core/ManagerMao.h"
#include "core/ManagerPiece.h"
#include "core/Master.h"
#include "core/OruManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RigidBody.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/core/LiveBoard.h"

namespace tabuleiro::tests {

// A scene holding only the world of the game scene and the piece components on "Manager", with
// the live board set by the test before the scene loads.
class PiecesFixture : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / 60;

 protected:
  void SetUp() override {
    prefs.SetInt(keys::kTipoJogo, 1);
    prefs.SetInt(keys::kNumPlayer, 1);
    SetLiveBoard(FullBoard());
  }

  static Board FullBoard() {
    Board b;
    for (auto& row : b) row.fill(4);
    return b;
  }

  static void SetLiveBoard(const Board& b) {
    for (int row = 0; row < 2; ++row)
      for (int pit = 0; pit < 6; ++pit) Master::numOru[row][pit] = b[row][pit];
  }

  void LoadScene() {
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs});
    engine->scenes().Register("Pieces", [this](engine::Engine&, engine::SceneObject& root) {
      auto& modalidades = root.AddChild("Modalidades");
      manager = &root.AddChild("Manager");
      world = scene::BuildGameWorld(root, modalidades);
      pieces = scene::AttachPieces(world, *manager, modalidades);
    });
    engine->LoadScene("Pieces");
  }

  // Loads the scene and runs until the opening has laid every seed out and they have settled.
  void LoadSceneWithSeeds() {
    LoadScene();
    ASSERT_TRUE(engine->RunUntil([this] { return pieces.managerPiece->SeedsComplete(); }, 5, kFrame));
    engine->RunFor(0.5, kFrame);
  }

  // Starts `routine` on the seed component and runs frames until it has finished.
  bool RunToEnd(engine::Routine routine, double limitSeconds = 10) {
    const auto handle = pieces.oruManager->StartRoutine(std::move(routine));
    return engine->RunUntil([&] { return !pieces.oruManager->IsRunning(handle); }, limitSeconds, kFrame);
  }

  engine::SceneObject* Pit(int ring) const { return pieces.oruManager->Pit(ring); }
  std::size_t SeedsInPit(int ring) const { return OruManager::SeedsIn(Pit(ring)).size(); }
  std::size_t SeedsInHand(int mao) const {
    return OruManager::SeedsIn(pieces.oruManager->HandHolder(mao)).size();
  }
  // Captured seeds, in both stores.
  std::size_t SeedsPutAway() const {
    return OruManager::SeedsIn(world.stores[0]).size() + OruManager::SeedsIn(world.stores[1]).size();
  }
  std::size_t AllSeedObjects() const {
    std::size_t n = 0;
    engine->ForEachObject([&](engine::SceneObject& o) { n += o.GetComponent<engine::RigidBody>() ? 1 : 0; });
    return n;
  }

  preferences::MemoryPreferences prefs;
  std::unique_ptr<engine::Engine> engine;
  engine::SceneObject* manager = nullptr;
  scene::GameWorld world;
  scene::PieceComponents pieces;
};

}  // namespace tabuleiro::tests
