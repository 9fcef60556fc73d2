#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/scene/GameCanvas.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "ingame/PanelParts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {

// A game scene holding only the in-game interface, on a fresh engine with in-memory preferences
// and an empty data folder. Preferences and data files are set before Start() loads the scene.
class InGameCanvasFixture : public ::testing::Test {
 protected:
  InGameCanvasFixture() : dataFolder(dataDir.Path()) {
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs, &dataFolder, nullptr});
    engine->scenes().Register("Game", [this](engine::Engine& e, engine::SceneObject& root) {
      canvas = scene::BuildGameCanvas(e, root);
      ++gameLoads;
    });
    prefs.SetInt(keys::kTipoJogo, 1);
    prefs.SetInt(keys::kNumPlayer, 1);
    prefs.SetString(keys::kIdLanguage, "English");
  }

  // The match controller is not in this scene; its class-wide scene references point here, as
  // its scene start would set them, and are cleared again so that no later test sees this scene.
  ~InGameCanvasFixture() override {
    Master::CanvasStatic = Master::ModalidadeStatic = Master::queryStatic = nullptr;
  }

  void Start() {
    engine->LoadScene("Game");
    Master::CanvasStatic = canvas.canvasObject;
    Master::ModalidadeStatic = Master::queryStatic = nullptr;
    engine->Step(1.0 / 60);
  }

  void WriteDataFile(std::string_view name, std::string_view contents) {
    ASSERT_TRUE(dataFolder.WriteTextAtomically(name, contents));
  }

  static std::string TextAt(const engine::SceneObject* object) {
    const engine::Text* text = TextOf(object);
    return text ? text->text : std::string("<no text>");
  }
  static std::string Part(const engine::SceneObject* panel, std::string_view name) {
    return panel ? TextAt(panel->FindDescendant(name)) : std::string("<no panel>");
  }
  static bool Shown(const engine::SceneObject* object) { return object && object->activeInHierarchy(); }

  void Click(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    engine->QueueClick(*button);
    engine->Step(1.0 / 60);
  }

  TempDir dataDir;
  files::DataFolder dataFolder;
  preferences::MemoryPreferences prefs;
  std::unique_ptr<engine::Engine> engine;
  scene::GameCanvas canvas;
  int gameLoads = 0;
};

}  // namespace tabuleiro::tests
