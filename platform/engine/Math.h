#pragma once

namespace tabuleiro::engine {

struct Vec3 {
  float x = 0, y = 0, z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }

  float Length() const;
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // Moves from `current` toward `target` by at most `maxDistance`, never past it.
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

// Unit quaternion rotation. Euler angles are in degrees, applied z, then x, then y (the usual
// order of game engines, so "heading" is the rotation about y).
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  static Quat Identity() { return {}; }
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  static Quat AngleAxis(float degrees, Vec3 axis);
  Vec3 EulerAngles() const;  // each in [0, 360)

  friend Quat operator*(Quat a, Quat b);
  friend Vec3 operator*(Quat q, Vec3 v);  // rotates v
  Quat Inverse() const { return {w, -x, -y, -z}; }

  static float Angle(Quat a, Quat b);  // degrees between two orientations
  static Quat Slerp(Quat a, Quat b, float t);
  // Turns `from` toward `to` by at most `maxDegrees`.
  static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
};

}  // namespace tabuleiro::engine
