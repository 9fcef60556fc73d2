#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class Camera;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro {

// Zooms the orthographic camera (on the same object) in on the board when the scene starts, then
// lets the sowing hands come in.
class CameraAnimation : public engine::Component {
 public:
  float sizeTabuleiro = 1.4f;
  float sizeEnd = 0;
  float speedAnimationCamera = 2.5f;        // fraction of the remaining distance covered per second
  float timeWaitBegan = 0.4f;               // game seconds before the zoom starts
  engine::SceneObject* _Manager = nullptr;  // holder of ManagerMao

  void Start() override;

  void DefineOrtographicSizeStart();
  void DefineOrtographicSizeEnd();
  engine::Routine AnimationCam(float newValue, float duration);

 private:
  engine::Camera* camera() const;
  float AspectRatio() const;  // screen height / width
};

}  // namespace tabuleiro
