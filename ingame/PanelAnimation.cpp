/*
 * Slides a panel by rewriting the moving widget's y each frame as the resting height plus an
 * offset. A slide begins in Play, or in OnEnable when the panel is shown by other means, and
 * Update carries it to its end, where a slide out also hides the panel. Awake records the resting
 * height in restY_, and MoveRest is the way to change it later.
 */
#include "ingame/PanelAnimation.h"

#include <algorithm>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro {

namespace {
// Eases out: quick at first, settling gently.
float EaseOut(float t) {
  return 1 - (1 - t) * (1 - t) * (1 - t);
}
}  // namespace

void PanelAnimation::Play(engine::SceneObject* panel, std::string_view state) {
  if (!panel) return;
  const bool in = state == kSlideIn;
  auto* animation = panel->GetComponent<PanelAnimation>();
  if (auto* animator = panel->GetComponent<engine::Animator>()) {
    animator->SetEnabled(true);
    animator->Play(std::string(state));
  }
  // Must precede the activeInHierarchy test, or a hidden panel would never start its slide in.
  if (in) panel->SetActive(true);
  if (!animation || !panel->activeInHierarchy()) {
    // Nothing to slide (or a hidden panel): the end state at once.
    if (!in) panel->SetActive(false);
    return;
  }
  animation->Begin(state);
}

engine::Widget* PanelAnimation::Moving() const {
  return target ? target : object().GetComponent<engine::Widget>();
}

void PanelAnimation::Awake() {
  if (auto* widget = Moving()) restY_ = widget->rect.y;
}

void PanelAnimation::MoveRest(float y) {
  restY_ = y;
  // During a slide Update derives y from restY_ each frame, so storing the new value is enough.
  if (auto* widget = Moving(); widget && !sliding_) widget->rect.y = y;
}

void PanelAnimation::OnEnable() {
  if (controls) controls->SetActive(false);
  if (!sliding_) Begin(kSlideIn);
}

void PanelAnimation::OnDisable() {
  // Hidden mid-slide by someone else: it comes back at rest.
  sliding_ = false;
  if (auto* widget = Moving()) widget->rect.y = restY_;
}

void PanelAnimation::Begin(std::string_view state) {
  sliding_ = true;
  slidingIn_ = state == kSlideIn;
  startedAt_ = engine().time().realtime;
}

void PanelAnimation::Update() {
  if (!sliding_) return;
  engine::Widget* widget = Moving();
  const float t =
      static_cast<float>(std::clamp((engine().time().realtime - startedAt_) / kDuration, 0.0, 1.0));
  // Halfway through, EaseOut(0.5) is 0.875: with distance 1080 a panel coming in is 135 from rest,
  // one going out 945.
  const float offset = slidingIn_ ? (1 - EaseOut(t)) * distance : EaseOut(t) * distance;
  if (widget) widget->rect.y = restY_ + offset;
  if (t < 1) return;
  sliding_ = false;
  if (widget) widget->rect.y = restY_;
  if (!slidingIn_) object().SetActive(false);
}

}  // namespace tabuleiro
