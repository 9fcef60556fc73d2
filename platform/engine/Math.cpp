/*
 * Does the rotation maths with quaternions, taking and returning angles in degrees, along with
 * vector length and stepping. Euler multiplies three single-axis turns, and EulerAngles recovers
 * them from rotation matrix entries. Slerp and RotateTowards both end in SlerpUnclamped: the first
 * clamps its weight, the second derives it from Angle.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tabuleiro::engine {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Dot(Quat a, Quat b) {
  return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

Quat Normalized(Quat q) {
  float n = std::sqrt(Dot(q, q));
  // A length near zero has no direction to keep, and dividing by it would give infinities or NaN.
  if (n < 1e-12f) return Quat::Identity();
  return {q.w / n, q.x / n, q.y / n, q.z / n};
}

// Maps into [0, 360): -90 becomes 270 and 725 becomes 5.
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  // fmod of a tiny negative value can round up to exactly 360.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  float cosTheta = Dot(a, b);
  // q and -q are the same rotation, so a negative dot product means the negated one is nearer.
  if (cosTheta < 0) {  // take the short way round
    b = {-b.w, -b.x, -b.y, -b.z};
    cosTheta = -cosTheta;
  }
  float wa = 1 - t;
  float wb = t;
  // For nearly equal rotations sinTheta approaches 0, so the plain linear weights stay and the
  // final Normalized restores unit length.
  if (cosTheta < 0.9995f) {
    float theta = std::acos(std::min(cosTheta, 1.0f));
    float sinTheta = std::sin(theta);
    wa = std::sin((1 - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  return Normalized({wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z});
}

}  // namespace

float Vec3::Length() const {
  return std::sqrt(x * x + y * y + z * z);
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  Vec3 delta = target - current;
  float distance = delta.Length();
  // The zero test keeps the division below defined. With distance 10 and maxDistance 4, delta is
  // scaled by 0.4.
  if (distance <= maxDistance || distance == 0) return target;
  return current + delta * (maxDistance / distance);
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  Quat qx = AngleAxis(xDeg, {1, 0, 0});
  Quat qy = AngleAxis(yDeg, {0, 1, 0});
  Quat qz = AngleAxis(zDeg, {0, 0, 1});
  return qy * qx * qz;  // z first, then x, then y
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  float length = axis.Length();
  if (length < 1e-12f) return Identity();
  float half = degrees * kDegToRad * 0.5f;
  // Dividing by the length lets callers pass an axis that is not a unit vector.
  float s = std::sin(half) / length;
  return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

Vec3 Quat::EulerAngles() const {
  // Rotation matrix entries of R = Ry * Rx * Rz.
  float r02 = 2 * (x * z + w * y);
  float r10 = 2 * (x * y + w * z);
  float r11 = 1 - 2 * (x * x + z * z);
  float r12 = 2 * (y * z - w * x);
  float r22 = 1 - 2 * (x * x + y * y);
  float r00 = 1 - 2 * (y * y + z * z);
  float r20 = 2 * (x * z - w * y);
  // Rounding can push the entry just past 1, where asin returns NaN.
  float sx = std::clamp(-r12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey;
  float ez;
  // As x nears 90 or 270 degrees, r02, r22, r10 and r11 all shrink to 0 and atan2 would return
  // noise.
  if (std::abs(sx) < 0.99999f) {
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {  // gimbal lock: put the whole turn into y
    ey = std::atan2(-r20, r00);
    ez = 0;
  }
  return {WrapDegrees(ex * kRadToDeg), WrapDegrees(ey * kRadToDeg), WrapDegrees(ez * kRadToDeg)};
}

Quat operator*(Quat a, Quat b) {
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Vec3 operator*(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * q.w + cross(u, t);
}

float Quat::Angle(Quat a, Quat b) {
  float d = std::min(std::abs(Dot(Normalized(a), Normalized(b))), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  // At 90 degrees apart with a limit of 30, the weight is 1/3.
  if (angle <= maxDegrees || angle < 1e-4f) return to;
  return SlerpUnclamped(from, to, maxDegrees / angle);
}

}  // namespace tabuleiro::engine
