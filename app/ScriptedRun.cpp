#include "app/ScriptedRun.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/Master.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::app {

namespace {

using Json = nlohmann::ordered_json;

// Frames are stepped at this length: short enough for every animation to play as written.
constexpr double kFrame = 1.0 / 30;
// Game seconds a move, a sweep, a panel or the computer may take before the run counts as stuck.
constexpr double kPatience = 300;

struct ResultPanel {
  const char* object;
  const char* panel;
};

constexpr ResultPanel kResultPanels[] = {{"PanelWin", "win"}, {"PanelLose", "lose"}, {"PanelDraw", "draw"}};

}  // namespace

int ScriptedRun::Play(const std::vector<std::string>& taps) {
  std::size_t next = 0;
  const int status = PlayTaps([&]() -> std::optional<std::string> {
    if (next == taps.size()) return std::nullopt;
    // The question after the last move comes while the game is waited on for the tap after it.
    lastTapSent_ = next + 1 == taps.size();
    return taps[next++];
  });
  if (status != 0) return status;
  // Taps the script still holds when the match ended never reached the board; the result stays
  // the last line.
  for (; next < taps.size(); ++next)
    out_ << Json{{"skipped", taps[next]}, {"reason", "the match is over"}}.dump() << '\n';
  out_ << result_ << '\n';
  return 0;
}

int ScriptedRun::Play(const TapSource& nextTap) {
  const int status = PlayTaps(nextTap);
  if (status == 0) out_ << result_ << '\n';
  return status;
}

int ScriptedRun::PlayTaps(const TapSource& nextTap) {
  Prepare();
  while (true) {
    const Wait wait = WaitForInput();
    if (wait == Wait::Stuck) {
      out_ << Json{{"error", "the game stopped answering"}}.dump() << '\n';
      return 1;
    }
    if (wait == Wait::MatchOver) return 0;
    std::optional<std::string> tap = nextTap();
    if (!tap) break;
    engine::SceneObject* pit = engine_.Find(*tap);
    if (!pit) {
      out_ << Json{{"skipped", *tap}, {"reason", "no such pit"}}.dump() << '\n';
      continue;
    }
    const int before = Master::iteracoes;
    engine_.QueueTap(*pit);
    Step();
    if (TapIgnored(before))
      out_ << Json{{"skipped", *tap}, {"reason", "the rules ignored it"}}.dump() << '\n';
  }
  result_ = Json{{"result", nullptr}}.dump();
  return 0;
}

ScriptedRun::Wait ScriptedRun::WaitForInput() {
  const double deadline = engine_.time().realtime + kPatience;
  while (engine_.time().realtime < deadline) {
    if (const std::string result = ShownResult(); !result.empty()) {
      result_ = Json{{"result", {{"totals", {Master::somaPlayer1, Master::somaPlayer2}}, {"panel", result}}}}
                    .dump();
      return Wait::MatchOver;
    }
    if (InputOpen()) return Wait::InputOpen;
    Step();
  }
  return Wait::Stuck;
}

void ScriptedRun::Step() {
  if (paced_) std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
  engine_.Step(kFrame);
  AfterFrame();
}

std::string ScriptedRun::ShownResult() const {
  if (!Master::fim) return {};
  for (const ResultPanel& result : kResultPanels)
    if (Shown(result.object)) return result.panel;
  return {};
}

void ScriptedRun::AnswerBubbles() {
  if (answeredBubble_ && answeredBubble_->activeInHierarchy()) return;
  answeredBubble_ = nullptr;
  for (int number = 0;; ++number) {
    engine::SceneObject* bubble = engine_.Find("Balao" + std::to_string(number));
    if (!bubble) return;
    if (!bubble->activeInHierarchy()) continue;
    engine::SceneObject* control = bubble->FindDescendant("ButtonBubble" + std::to_string(number));
    auto* button = control ? control->GetComponent<engine::Button>() : nullptr;
    // The first bubble's button comes after a moment.
    if (!button || !button->interactable || !control->activeInHierarchy()) return;
    std::string text;
    for (const auto& child : bubble->children()) {
      const auto* widget = child->GetComponent<engine::Text>();
      if (widget && child->activeSelf() && !widget->text.empty() && child.get() != control)
        text = widget->text;
    }
    engine_.QueueClick(*button);
    answeredBubble_ = bubble;
    out_ << Json{{"bubble", number}, {"text", text}}.dump() << '\n';
    return;
  }
}

bool ScriptedRun::Shown(const char* name) const {
  engine::SceneObject* object = engine_.Find(name);
  return object && object->activeInHierarchy();
}

}  // namespace tabuleiro::app
