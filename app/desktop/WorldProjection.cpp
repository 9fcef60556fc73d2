#include "app/desktop/WorldProjection.h"

#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro::app::desktop {

namespace {

float Dot(engine::Vec3 a, engine::Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

WorldProjection::WorldProjection(engine::Vec3 cameraPosition, engine::Quat cameraRotation,
                                 float orthographicSize, const Letterbox& viewport)
    : position_(cameraPosition),
      right_(cameraRotation * engine::Vec3{1, 0, 0}),
      up_(cameraRotation * engine::Vec3{0, 1, 0}),
      forward_(cameraRotation * engine::Vec3{0, 0, 1}),
      pixelsPerUnit_(viewport.height() / (2 * std::max(orthographicSize, 1e-4f))),
      centerX_(viewport.x() + viewport.width() / 2),
      centerY_(viewport.y() + viewport.height() / 2) {}

WorldProjection WorldProjection::Of(const engine::Camera* camera, const Letterbox& viewport,
                                    float fallbackSize) {
  if (camera == nullptr) {
    // Looking straight down with the world's +z at the top of the screen.
    return WorldProjection({0, 10, 0}, engine::Quat::Euler(90, 0, 0), fallbackSize, viewport);
  }
  const engine::SceneObject& object = camera->object();
  return WorldProjection(object.WorldPosition(), object.WorldRotation(), camera->orthographicSize, viewport);
}

ScreenPoint WorldProjection::ToScreen(engine::Vec3 world) const {
  engine::Vec3 d = world - position_;
  return {centerX_ + Dot(d, right_) * pixelsPerUnit_, centerY_ - Dot(d, up_) * pixelsPerUnit_};
}

engine::Vec3 WorldProjection::ToWorld(ScreenPoint screen, float planeY) const {
  float r = (screen.x - centerX_) / pixelsPerUnit_;
  float u = (centerY_ - screen.y) / pixelsPerUnit_;
  engine::Vec3 onViewPlane = position_ + right_ * r + up_ * u;
  // Along the view ray to the plane; a ray parallel to it stays on the view plane.
  if (std::fabs(forward_.y) < 1e-5f) return onViewPlane;
  float t = (planeY - onViewPlane.y) / forward_.y;
  return onViewPlane + forward_ * t;
}

float WorldProjection::HeightAbove(engine::Vec3 world, float planeY) const {
  // The plane's point straight "below" along the view ray, measured toward the camera.
  engine::Vec3 onPlane = ToWorld(ToScreen(world), planeY);
  return -Dot(world - onPlane, forward_);
}

ScreenPoint WorldProjection::DirectionOnScreen(engine::Vec3 worldDirection) const {
  return {Dot(worldDirection, right_), -Dot(worldDirection, up_)};
}

}  // namespace tabuleiro::app::desktop
