#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scene/GameScene.h"
#include "core/ManagerPiece.h"
#include "core/OruManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::http {
class Http;
}

namespace tabuleiro::tests {

// The whole game scene "Game" playing variant `kVariant` (the kTipoJogo value) on a fresh engine
// with in-memory preferences, run on the virtual clock at `kFramesPerSecond`; two people on one
// device unless a test changes the preferences before Start.
template <int kVariant, int kFramesPerSecond>
class GameMatchFixture : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / kFramesPerSecond;

 protected:
  GameMatchFixture() : dataFolder(dataDir.Path()) {
    prefs.SetInt(keys::kTipoJogo, kVariant);
    prefs.SetInt(keys::kNumPlayer, 1);
    prefs.SetString(keys::kIdLanguage, "English");
  }

  // Loads "Game"; with `waitForOpening` runs until the opening is over: every seed object made
  // and the hands in.
  void Start(bool waitForOpening = true, http::Http* http = nullptr) {
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs, &dataFolder, http});
    engine->scenes().Register(scene::kGameSceneName, [this](engine::Engine& e, engine::SceneObject& root) {
      game = scene::BuildGameScene(e, root);
      ++gameLoads;
    });
    engine->LoadScene(scene::kGameSceneName);
    if (waitForOpening) {
      ASSERT_TRUE(engine->RunUntil(
          [this] { return game.pieces.managerPiece->SeedsComplete() && game.world.Maos[0]->activeSelf(); },
          20, kFrame));
      engine->RunFor(0.5, kFrame);
    }
  }

  // Taps the pit object as a touch would and steps one frame. False when there is no such pit.
  bool Tap(int row, int pit) {
    engine::SceneObject* object = engine->Find(std::to_string(row) + "-" + std::to_string(pit));
    EXPECT_NE(object, nullptr);
    if (!object) return false;
    engine->QueueTap(*object);
    engine->Step(kFrame);
    return true;
  }

  // Taps the pit and, when the tap started a move (`moving` says so), runs until it is over. False
  // when the tap started no move.
  template <class Moving>
  bool PlayMove(int row, int pit, double limit, Moving moving) {
    if (!Tap(row, pit) || !moving()) return false;
    EXPECT_TRUE(engine->RunUntil([&moving] { return !moving(); }, limit, kFrame));
    return true;
  }

  static bool Shown(const engine::SceneObject* object) { return object && object->activeInHierarchy(); }

  // The result panel the totals call for, from player 0's side: win, lose or draw.
  engine::SceneObject* ResultPanel(int total0, int total1) const {
    return total0 > total1   ? game.canvas.panelWin
           : total0 < total1 ? game.canvas.panelLose
                             : game.canvas.panelDraw;
  }

  // Captured seed objects, in both stores.
  int SeedObjectsPutAway() const {
    return static_cast<int>(OruManager::SeedsIn(game.world.stores[0]).size() +
                            OruManager::SeedsIn(game.world.stores[1]).size());
  }

  TempDir dataDir;
  files::DataFolder dataFolder;
  preferences::MemoryPreferences prefs;
  std::unique_ptr<engine::Engine> engine;
  scene::GameScene game;
  int gameLoads = 0;
};

}  // namespace tabuleiro::tests
