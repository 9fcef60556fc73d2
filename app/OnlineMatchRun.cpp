#include "app/OnlineMatchRun.h"

#include <chrono>
#include <cstddef>
#include <ios>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "app/GameSession.h"
#include "app/MenuScript.h"
#include "app/NuviScriptedMatch.h"
#include "app/ScriptedMatch.h"
#include "app/scene/MultiplayerBotScene.h"
#include "backend/QueryManager.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "online/BotCountdown.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kFrame = 1.0 / 30;
constexpr double kLoginPatience = 20;  // seconds
// After the result the other device may still be showing the last move; leaving the room before
// it has counted the match would end it there as left by this player.
constexpr double kLinger = 3;  // seconds
constexpr int kInstantAnimations = 2;
constexpr double kRematchPatience = 30;  // seconds for the other to ask or agree

// Steps frames in real time for `seconds`, or until `done`; true when `done` held.
bool StepFor(engine::Engine& engine, double seconds, const std::function<bool()>& done = {}) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done && done()) return true;
    std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
    engine.Step(kFrame);
  }
  return done && done();
}

// Registers this device anonymously with the back end, as the game does after start-up.
bool Register(engine::Engine& engine, std::ostream& out) {
  preferences::Preferences& prefs = engine.preferences();
  if (prefs.HasKey(keys::kIdPlayer)) return true;
  QueryManager* query = nullptr;
  engine.scenes().Register("OnlineLogin", [&query](engine::Engine&, engine::SceneObject& root) {
    query = &root.AddChild("QueryObject").AddComponent<QueryManager>();
  });
  engine.LoadScene("OnlineLogin");
  engine.Step(kFrame);
  if (!prefs.HasKey(keys::kP1Name)) prefs.SetString(keys::kP1Name, "Jogador");
  query->LoginAnonim();
  const bool done = StepFor(engine, kLoginPatience, [&] {
    return prefs.HasKey(keys::kIdPlayer) && !query->IsRunning("LoginAsAnonim") &&
           !query->IsRunning("GetPlayerModalidade");
  });
  if (!done) {
    out << Json{{"error", "could not register with the back end"}}.dump() << '\n';
    return false;
  }
  out << Json{{"registered", prefs.GetInt(keys::kIdPlayer)}}.dump() << '\n';
  return true;
}

// Clicks the control `button` of the panel `panel` when both are shown and take clicks.
bool ClickIn(engine::Engine& engine, const char* panel, const char* button) {
  engine::SceneObject* shown = engine.Find(panel);
  engine::SceneObject* control =
      shown && shown->activeInHierarchy() ? shown->FindDescendant(button) : nullptr;
  auto* widget = control ? control->GetComponent<engine::Button>() : nullptr;
  if (!widget || !widget->interactable || !control->activeInHierarchy()) return false;
  engine.QueueClick(*widget);
  return true;
}

// Asks for a rematch on the result screen and agrees to the other's request; true once the new
// match is set up.
bool PlayAgain(engine::Engine& engine, std::ostream& out) {
  bool asked = false, agreed = false;
  const bool again = StepFor(engine, kRematchPatience, [&] {
    if (!Master::fim) return true;
    for (const char* result : {"PanelWin", "PanelLose", "PanelDraw"}) {
      if (!asked && ClickIn(engine, result, "ButtonRestart")) {
        asked = true;
        out << Json{{"panel", "result"}, {"answer", "rematch"}}.dump() << '\n';
      }
    }
    if (!agreed && ClickIn(engine, "PanelRevenge", "ButtonYes")) {
      agreed = true;
      out << Json{{"panel", "rematch request"}, {"answer", "agree"}}.dump() << '\n';
    }
    return false;
  });
  if (!again) out << Json{{"error", "no rematch came"}}.dump() << '\n';
  return again;
}

// The match, then with `rematch` a second one on the taps the first left.
int PlayMatches(ScriptedRun& match, engine::Engine& engine, const std::vector<std::string>& taps, bool paced,
                bool rematch, std::ostream& out) {
  if (paced) match.PaceInRealTime();
  if (!rematch) return match.Play(taps);
  std::size_t next = 0;
  const int status = match.Play([&]() -> std::optional<std::string> {
    if (next == taps.size()) return std::nullopt;
    return taps[next++];
  });
  if (status != 0 || !Master::fim) return status;
  if (!PlayAgain(engine, out)) return 1;
  match.ResumedAfter(0);
  return match.Play(std::vector<std::string>(taps.begin() + static_cast<std::ptrdiff_t>(next), taps.end()));
}

}  // namespace

int RunOnlineMatch(GameSession& session, int variant, const std::vector<std::string>& taps,
                   std::optional<double> botAfter, bool rematch, std::ostream& out) {
  engine::Engine& engine = session.engine();
  // A match in real time is followed while it goes on: each line is out once it is written.
  out << std::unitbuf;
  if (!Register(engine, out)) return 1;
  // A scripted match is watched by no one: its animations take no time.
  engine.preferences().SetInt(keys::kAnimationSpeed, kInstantAnimations);
  engine.LoadScene("Menu");
  engine.Step(kFrame);
  if (auto* countdown = engine.FindComponent<online::BotCountdown>()) {
    countdown->seconds = botAfter.value_or(0);
    countdown->SetEnabled(botAfter.has_value());
  }
  MenuScript menu(engine, out);
  menu.PaceInRealTime();
  if (!menu.Run(MenuScript::Parse(variant == 0   ? "online,pia"
                                  : variant == 2 ? "online,nuvi"
                                                 : "online,seca")))
    return 1;
  return PlayOnlineTaps(engine, variant, taps, rematch, out);
}

int PlayOnlineTaps(engine::Engine& engine, int variant, const std::vector<std::string>& taps, bool rematch,
                   std::ostream& out) {
  int status = 0;
  // A bot plays on this device: its match need not wait for anyone's real time.
  const bool paced = engine.sceneName() != scene::kMultiplayerBotSceneName;
  // A rematch is asked of a person.
  if (variant == 2) {
    NuviScriptedMatch match(engine, out);
    status = PlayMatches(match, engine, taps, paced, rematch && paced, out);
  } else {
    ScriptedMatch match(engine, out);
    status = PlayMatches(match, engine, taps, paced, rematch && paced, out);
  }
  StepFor(engine, kLinger);
  return status;
}

}  // namespace tabuleiro::app
