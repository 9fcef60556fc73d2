#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scene/GameScene.h"
#include "core/PreferenceKeys.h"
#include "ingame/SoundInGame.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro::scene {
namespace {

constexpr double kFrame = 1.0 / 60;

// The game scene "Game" against the computer, headless, woken and with its sound set up.
struct SoundMatch {
  explicit SoundMatch(int muteFx = 0) {
    preferences.SetInt(keys::kTipoJogo, 1);
    preferences.SetInt(keys::kNumPlayer, 0);
    preferences.SetInt(keys::kFirstPlayer, 0);
    preferences.SetInt(keys::kMuteFx, muteFx);
    RegisterGameScene(engine.scenes());
    engine.LoadScene(kGameSceneName);
    engine.Step(kFrame);
    sound = engine.FindComponent<SoundInGame>();
    engine.audio().TakeEvents();  // the music
  }
  // The players that were asked to play since the last look.
  std::vector<std::uint64_t> Played() {
    std::vector<std::uint64_t> played;
    for (const engine::AudioEvent& event : engine.audio().TakeEvents())
      if (event.kind == engine::AudioEvent::Kind::Play) played.push_back(event.sourceId);
    return played;
  }

  preferences::MemoryPreferences preferences;
  engine::Engine engine{{.preferences = &preferences}, 9};
  SoundInGame* sound = nullptr;
};

struct ResultCase {
  const char* panel;
  engine::AudioSource* SoundInGame::*player;
  const char* clip;
};
constexpr ResultCase kResults[] = {
    {"PanelWin", &SoundInGame::sourceWin, "sounds/win.wav"},
    {"PanelLose", &SoundInGame::sourceLose, "sounds/lose.wav"},
    {"PanelDraw", &SoundInGame::sourceDraw, "sounds/draw.wav"},
};

TEST(GameSceneSoundTest, EachResultPanelPlaysItsOwnSoundOncePerShowing) {
  for (const ResultCase& c : kResults) {
    SCOPED_TRACE(c.panel);
    SoundMatch match;
    ASSERT_NE(match.sound, nullptr);
    engine::AudioSource* player = match.sound->*c.player;
    engine::SceneObject* panel = match.engine.Find(c.panel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(match.Played().empty());

    panel->SetActive(true);
    const std::vector<engine::AudioEvent>& pending = match.engine.audio().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].kind, engine::AudioEvent::Kind::Play);
    EXPECT_EQ(pending[0].sourceId, player->id());
    EXPECT_EQ(pending[0].clip, c.clip);
    EXPECT_FALSE(pending[0].loop);
    match.engine.audio().TakeEvents();

    // Frames while it stays shown play nothing more; shown again, it plays again.
    match.engine.RunFor(1);
    EXPECT_TRUE(match.Played().empty());
    panel->SetActive(false);
    match.engine.Step(kFrame);
    panel->SetActive(true);
    EXPECT_EQ(match.Played(), std::vector<std::uint64_t>{player->id()});
  }
}

TEST(GameSceneSoundTest, TheResultSoundsFollowTheEffectsMute) {
  for (int muteFx : {0, 1}) {
    SCOPED_TRACE(muteFx);
    SoundMatch match(muteFx);
    for (const ResultCase& c : kResults) {
      match.engine.Find(c.panel)->SetActive(true);
      // The request is passed on; the front end leaves a muted player silent.
      EXPECT_EQ(match.Played(), std::vector<std::uint64_t>{(match.sound->*c.player)->id()}) << c.panel;
      EXPECT_EQ((match.sound->*c.player)->mute, muteFx != 0) << c.panel;
    }
    EXPECT_FALSE(match.sound->sourceMusicGame->mute);
  }
}

// Child indices from "Canvas" down to a button, so that a fresh scene finds the same one.
using Path = std::vector<std::size_t>;

void CollectButtons(const engine::SceneObject& object, Path& path, std::vector<Path>& buttons) {
  if (object.GetComponent<engine::Button>() != nullptr) buttons.push_back(path);
  for (std::size_t i = 0; i < object.ChildCount(); ++i) {
    path.push_back(i);
    CollectButtons(*object.Child(i), path, buttons);
    path.pop_back();
  }
}

TEST(GameSceneSoundTest, EveryButtonOfTheInterfacePlaysTheTouchSoundWhenClicked) {
  std::vector<Path> buttons;
  {
    SoundMatch match;
    Path path;
    CollectButtons(*match.engine.Find("Canvas"), path, buttons);
  }
  ASSERT_GE(buttons.size(), 20u);  // the controls, the panels' answers, the pause menu, the results
  for (const Path& path : buttons) {
    SoundMatch match;  // a fresh scene each: what a button does may end the match or leave it
    engine::SceneObject* object = match.engine.Find("Canvas");
    for (std::size_t i : path) object = object->Child(i);
    std::string name;
    for (engine::SceneObject* o = object; o != nullptr; o = o->parent()) {
      o->SetActive(true);
      name = o->name() + (name.empty() ? "" : "/" + name);
    }
    SCOPED_TRACE(name);
    auto* button = object->GetComponent<engine::Button>();
    button->interactable = true;
    const std::uint64_t touch = match.sound->sourceTouch->id();  // the scene may be gone after the click
    match.Played();
    match.engine.QueueClick(*button);
    match.engine.Step(kFrame);
    std::vector<std::uint64_t> played = match.Played();
    EXPECT_NE(std::find(played.begin(), played.end(), touch), played.end());
  }
}

}  // namespace
}  // namespace tabuleiro::scene
