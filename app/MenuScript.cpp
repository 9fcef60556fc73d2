/*
 * Turns the text of --menu into a list of button presses and plays it against the running engine,
 * frame by frame. Parse only builds the Path and touches no engine; Run then hands each press to
 * Press, which waits for the button, and finally steps until the engine names the expected scene.
 * The deadlines are read from the engine's clock, and frames advance only through StepFrame, so
 * pacing is decided in one place.
 */
#include "app/MenuScript.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/CommandLine.h"
#include "app/scene/MenuOnline.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::app {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kFrame = 1.0 / 30;
constexpr double kPatience = 60;         // seconds a button or a scene may take to come
constexpr double kPersonPatience = 900;  // seconds another person may take to come online
constexpr const char* kVariantButtons[] = {"ButtonPia", "ButtonSeca", "ButtonNuvi"};
constexpr const char* kLearnButtons[] = {"ButtonLearnPia", "ButtonLearnSeca", "ButtonLearnNuvi"};
constexpr const char* kOnlineVariantButtons[] = {"ButtonOnlinePia", "ButtonOnlineSeca", "ButtonOnlineNuvi"};
constexpr const char* kLevelButtons[] = {"ButtonBeginner", "ButtonAmateur", "ButtonSemiPro"};

const char* kUsage =
    "--menu must be offline,VARIANT,1,LEVEL or offline,VARIANT,2 or offline,again or tutorial,VARIANT or "
    "resume,yes or resume,no or online,VARIANT";

// Null covers a button that is absent, hidden by a parent or not interactable; Press takes each of
// these as not ready yet and tries again.
engine::Button* PressableButton(const engine::Engine& engine, std::string_view name) {
  engine::SceneObject* object = engine.Find(name);
  auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
  return button && button->interactable && object->activeInHierarchy() ? button : nullptr;
}

}  // namespace

// Each form is matched by its exact number of items, so one item too many or too few ends in the
// UsageError. The variant and the level index the button tables: offline,nuvi,1,0 gives variant 2
// and presses ButtonPlayOffline, ButtonNuvi, ButtonOnePlayer and ButtonBeginner.
MenuScript::Path MenuScript::Parse(std::string_view text) {
  const std::vector<std::string> items = SplitList(text);
  auto variant = [&](std::size_t index) {
    if (items.size() <= index) throw UsageError(kUsage);
    return ParseVariant(items[index]);
  };
  if (items.size() == 2 && items[0] == "tutorial") {
    const int v = variant(1);
    // The introduction's pages, then its play button: Nuvi's has one page more and the button
    // on its last page.
    Path path{{{"ButtonPlayOffline"}, {"ButtonTutorials"}, {kLearnButtons[v]}}, "Tutorial", v};
    // Pia and Seca come to 3 + 3 + 1 = 7 presses, Nuvi to 3 + 4 + 1 = 8.
    for (int page = 0; page < (v == 2 ? 4 : 3); ++page) path.presses.push_back({"ButtonTutorialNext"});
    path.presses.push_back({v == 2 ? "ButtonTutorialPlayLower" : "ButtonTutorialPlay"});
    return path;
  }
  if (items.size() == 2 && items[0] == "resume" && (items[1] == "yes" || items[1] == "no")) {
    const bool yes = items[1] == "yes";
    // After No the scene to wait for is the menu itself, so the wait in Run ends at once.
    return {{{yes ? "ButtonResumeYes" : "ButtonResumeNo"}}, yes ? "Game" : "Menu", -1, true};
  }
  if (items.size() == 2 && items[0] == "online") {
    const int v = variant(1);
    // The button's name carries the stake, so kStakes must keep its lowest entry first.
    const std::string stake = "ButtonBet" + std::to_string(scene::kStakes.front());
    return {{{"ButtonPlayOnline"}, {kOnlineVariantButtons[v]}, {stake}, {"ButtonVsRandom"}},
            "Multiplayer",
            v,
            false,
            "MultiplayerBot"};
  }
  if (items.empty() || items[0] != "offline") throw UsageError(kUsage);
  // The repeat bar shows one of its two play buttons, by the last choice's number of players.
  if (items.size() == 2 && items[1] == "again")
    return {{{"ButtonPlayOffline"}, {"ButtonQuickComputer", "ButtonQuickTwoPlayers"}}, "Game"};
  if (items.size() == 3 && items[2] == "2") {
    const int v = variant(1);
    return {{{"ButtonPlayOffline"}, {kVariantButtons[v]}, {"ButtonTwoPlayer"}}, "Game", v};
  }
  if (items.size() == 4 && items[2] == "1") {
    // The range 0 to 2 keeps the index inside kLevelButtons.
    const std::vector<int> level = ParseIntList("--menu level", items[3], 0, 2);
    const int v = variant(1);
    return {{{"ButtonPlayOffline"}, {kVariantButtons[v]}, {"ButtonOnePlayer"}, {kLevelButtons[level[0]]}},
            "Game",
            v};
  }
  throw UsageError(kUsage);
}

bool MenuScript::Run(const Path& path) {
  for (const std::vector<std::string>& press : path.presses)
    if (!Press(press)) return false;
  // Counted from the last press, so time spent waiting for buttons is not taken from the scene's
  // own wait.
  const double deadline = engine_.time().realtime + sceneWait_;
  while (engine_.sceneName() != path.scene &&
         (path.otherScene.empty() || engine_.sceneName() != path.otherScene)) {
    if (engine_.time().realtime > deadline) {
      out_ << Json{{"error", "the scene " + path.scene + " did not load"}}.dump() << '\n';
      return false;
    }
    StepFrame();
  }
  StepFrame();  // the scene's components start
  // Names the scene actually reached, which may be otherScene.
  out_ << Json{{"scene", engine_.sceneName()}}.dump() << '\n';
  return true;
}

// In each frame the alternatives are tried in order and the first that can be pressed is taken.
// The click is only queued, so a frame is stepped before the press is reported and the next one is
// looked for.
bool MenuScript::Press(const std::vector<std::string>& alternatives) {
  const double deadline = engine_.time().realtime + kPatience;
  while (engine_.time().realtime <= deadline) {
    for (const std::string& name : alternatives) {
      if (engine::Button* button = PressableButton(engine_, name)) {
        engine_.QueueClick(*button);
        StepFrame();
        out_ << Json{{"menu", name}}.dump() << '\n';
        return true;
      }
    }
    StepFrame();
  }
  out_ << Json{{"error", "the menu never offered " + alternatives.front()}}.dump() << '\n';
  return false;
}

// Only the wait for the scene grows, from 60 to 900 seconds; a button still has kPatience. Call it
// before Run.
void MenuScript::PaceInRealTime() {
  paced_ = true;
  sceneWait_ = kPersonPatience;
}

void MenuScript::StepFrame() {
  // The sleep comes on top of the work of the step, so a paced frame lasts at least a thirtieth of
  // a second.
  if (paced_) std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
  engine_.Step(kFrame);
}

}  // namespace tabuleiro::app
