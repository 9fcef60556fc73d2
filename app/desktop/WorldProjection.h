#pragma once

#include "app/desktop/Letterbox.h"
#include "platform/engine/Math.h"

namespace tabuleiro::engine {
class Camera;
}

namespace tabuleiro::app::desktop {

struct ScreenPoint {
  float x = 0, y = 0;
};

// The orthographic camera's view of the world, mapped into the letterboxed viewport: what lies
// along the camera's right axis goes right on the screen, its up axis goes up.
class WorldProjection {
 public:
  WorldProjection() = default;
  WorldProjection(engine::Vec3 cameraPosition, engine::Quat cameraRotation, float orthographicSize,
                  const Letterbox& viewport);
  // The camera of the scene; without one, a top-down view of `fallbackSize` around the origin.
  static WorldProjection Of(const engine::Camera* camera, const Letterbox& viewport,
                            float fallbackSize = 1.25f);

  ScreenPoint ToScreen(engine::Vec3 world) const;
  // The world point on the plane of height `planeY` seen at a screen point.
  engine::Vec3 ToWorld(ScreenPoint screen, float planeY) const;
  // How far a point is toward the camera above the plane of height `planeY`, in world units.
  float HeightAbove(engine::Vec3 world, float planeY) const;
  // A world direction as seen on the screen (not normalised).
  ScreenPoint DirectionOnScreen(engine::Vec3 worldDirection) const;
  float pixelsPerUnit() const { return pixelsPerUnit_; }

 private:
  engine::Vec3 position_{0, 10, 0};
  engine::Vec3 right_{1, 0, 0}, up_{0, 0, 1}, forward_{0, -1, 0};
  float pixelsPerUnit_ = 1;
  float centerX_ = 0, centerY_ = 0;
};

}  // namespace tabuleiro::app::desktop
