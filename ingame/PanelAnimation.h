#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class SceneObject;
class Widget;
}  // namespace tabuleiro::engine

namespace tabuleiro {

// The slide of a question panel, driven by the state its Animator plays: "animPanelLoopIn"
// shows the panel and slides it in from below, "animPanelLoop" slides it out and then hides it.
// A panel shown by other means slides in as well. It runs on real time, because a panel may open
// while the game clock is stopped.
class PanelAnimation : public engine::Component {
 public:
  static constexpr std::string_view kSlideIn = "animPanelLoopIn";
  static constexpr std::string_view kSlideOut = "animPanelLoop";
  static constexpr double kDuration = 0.3;  // real seconds
  float distance = 1080;                    // canvas pixels below the resting place
  engine::Widget* target = nullptr;  // the part that moves (a dimmer behind it stays); own widget when none
  // The match controls ("Coba"), hidden while the panel is up so that a pause cannot reopen
  // input under a question; closing the panel through ManagerInGame shows them again.
  engine::SceneObject* controls = nullptr;

  // Enables the panel's Animator, plays `state` on it and starts the matching slide. A panel
  // without an Animator is shown or hidden at once.
  static void Play(engine::SceneObject* panel, std::string_view state);

  // The layout moved the panel's resting place (a taller screen); a slide under way ends there.
  void MoveRest(float y);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Begin(std::string_view state);
  engine::Widget* Moving() const;
  float restY_ = 0;
  double startedAt_ = 0;
  bool sliding_ = false;
  bool slidingIn_ = false;
};

}  // namespace tabuleiro
