/*
 * Starts the orthographic camera wide, eases it in to a close view, and then runs the hands'
 * entrance. Both sizes scale with the screen's height-to-width ratio, and Start sets them before
 * launching the routine, which takes sizeEnd by value.
 */
#include "ingame/CameraAnimation.h"

#include <algorithm>

#include "core/ManagerMao.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro {

void CameraAnimation::Start() {
  DefineOrtographicSizeStart();
  DefineOrtographicSizeEnd();
  StartRoutine(AnimationCam(sizeEnd, speedAnimationCamera), "AnimationCam");
}

engine::Camera* CameraAnimation::camera() const {
  return object().GetComponent<engine::Camera>();
}

float CameraAnimation::AspectRatio() const {
  const auto& screen = engine().screen();
  return screen.width > 0 ? static_cast<float>(screen.height) / static_cast<float>(screen.width) : 0.5625f;
}

void CameraAnimation::DefineOrtographicSizeStart() {
  if (auto* cam = camera()) cam->orthographicSize = AspectRatio() * 4.54f * 2;
}

void CameraAnimation::DefineOrtographicSizeEnd() {
  sizeEnd = AspectRatio() * 1.25f / 0.5625f;
}

engine::Routine CameraAnimation::AnimationCam(float newValue, float duration) {
  co_await engine::WaitForSeconds{timeWaitBegan};
  // Each frame covers a share of the remaining gap, so the size only approaches the target and the
  // 0.01 margin ends the loop. The clamp keeps a long frame from overshooting: at speed 2.5 a 0.02
  // s frame gives t = 0.05.
  for (auto* cam = camera(); cam && cam->orthographicSize - newValue > 0.01f;) {
    const float t = std::clamp(duration * static_cast<float>(engine().time().deltaTime), 0.0f, 1.0f);
    cam->orthographicSize += (newValue - cam->orthographicSize) * t;
    co_await engine::NextFrame{};
  }
  auto* hands = _Manager ? _Manager->GetComponent<ManagerMao>() : nullptr;
  if (!hands) co_return;
  const engine::RoutineHandle entrance = hands->StartRoutine(hands->WaitActivatehands(), "WaitActivatehands");
  co_await engine::WaitForRoutine{entrance.id};
}

}  // namespace tabuleiro
