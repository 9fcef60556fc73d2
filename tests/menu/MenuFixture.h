#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scene/MenuScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {

// The menu scene "Menu" on a fresh engine with in-memory preferences and a temporary data
// folder, run on the virtual clock. "Game" and "Tutorial" are empty scenes that count their
// loads, unless a test registers the real ones.
class MenuFixture : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / 60;

 protected:
  MenuFixture() : dataFolder(dataDir.Path()) {}

  // A new engine (as a restart of the game would make) that loads the menu and lets it start.
  void Start() {
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs, &dataFolder, http});
    engine->scenes().Register(scene::kMenuSceneName, [this](engine::Engine& e, engine::SceneObject& root) {
      menu = scene::BuildMenuScene(e, root);
    });
    for (const char* name : {"Game", "Tutorial"}) {
      if (!engine->scenes().Find(name)) {
        engine->scenes().Register(
            name, [this, name](engine::Engine&, engine::SceneObject&) { ++loads[std::string(name)]; });
      }
    }
    engine->LoadScene(scene::kMenuSceneName);
    engine->RunFor(0.5, kFrame);
  }

  engine::SceneObject& Object(const std::string& name) const {
    engine::SceneObject* object = engine->Find(name);
    if (!object) throw std::runtime_error("no object " + name);
    return *object;
  }
  bool Shown(const std::string& name) const { return Object(name).activeInHierarchy(); }
  // The text of the object, or of the first text below it.
  std::string TextOf(const std::string& name) const {
    return Object(name).GetComponentInChildren<engine::Text>()->text;
  }
  std::string TextBelow(const std::string& parent, const std::string& name) const {
    return Object(parent).FindDescendant(name)->GetComponentInChildren<engine::Text>()->text;
  }
  // Clicks the button as a player would (it must be shown and usable) and runs the frames of
  // the menu's short animations.
  void Press(const std::string& name) {
    auto* button = Object(name).GetComponent<engine::Button>();
    ASSERT_TRUE(button->interactable && Object(name).activeInHierarchy()) << name << " cannot be pressed";
    engine->QueueClick(*button);
    engine->RunFor(0.3, kFrame);
  }

  TempDir dataDir;
  files::DataFolder dataFolder;
  preferences::MemoryPreferences prefs;
  http::Http* http = nullptr;  // none: the menu is offline
  std::unique_ptr<engine::Engine> engine;
  scene::MenuScene menu;
  std::map<std::string, int> loads;
};

}  // namespace tabuleiro::tests
