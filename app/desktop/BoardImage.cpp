#include "app/desktop/BoardImage.h"

#include <algorithm>
#include <cmath>

namespace tabuleiro::app::desktop {

namespace {

struct Color {
  float r, g, b;
};

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Smooth(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float Hash(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

float ValueNoise(float x, float y) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - xi, fy = y - yi;
  float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  float a = Hash(xi, yi), b = Hash(xi + 1, yi), c = Hash(xi, yi + 1), d = Hash(xi + 1, yi + 1);
  return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

float Fractal(float x, float y) {
  return 0.55f * ValueNoise(x, y) + 0.3f * ValueNoise(x * 2.03f, y * 2.07f) +
         0.15f * ValueNoise(x * 4.1f, y * 3.9f);
}

// Signed distance to a rounded rectangle centred at the origin (negative inside).
float RoundedBoxDistance(float px, float py, float halfW, float halfH, float radius) {
  float qx = std::fabs(px) - (halfW - radius), qy = std::fabs(py) - (halfH - radius);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

constexpr Color kLight{205, 142, 82};
constexpr Color kDark{150, 90, 46};
constexpr Color kStreak{112, 64, 32};
// Light from the upper left and a little in front.
constexpr float kLightX = -0.48f, kLightY = -0.56f, kLightZ = 0.67f;

float Lit(float nx, float ny, float nz) {
  float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  float diffuse = std::max(0.0f, (nx * kLightX + ny * kLightY + nz * kLightZ) / length);
  // 1 on the flat top, so the board keeps its colour where it is level.
  return (0.35f + 0.65f * diffuse) / (0.35f + 0.65f * kLightZ);
}

}  // namespace

std::vector<std::uint32_t> BoardImage::Paint(const BoardLayout& layout) {
  int w = std::max(layout.width, 1), h = std::max(layout.height, 1);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0);
  float unit = h / 600.0f;  // the pattern keeps its look at any resolution
  float halfW = w / 2.0f, halfH = h / 2.0f;
  float bevel = 0.035f * h;
  float radius = layout.pitRadius;
  float lip = 0.09f * radius;
  float depth = 0.5f * radius;

  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float edge = RoundedBoxDistance(px - halfW, py - halfH, halfW - 1, halfH - 1, layout.cornerRadius);
      float alpha = std::clamp(0.5f - edge, 0.0f, 1.0f);
      if (alpha <= 0) continue;

      // Wood: long wavy rings along the board, fine dark streaks, a slow colour drift.
      float gx = px / unit, gy = py / unit;
      float wobble = Fractal(gx * 0.004f, gy * 0.012f) * 60;
      float rings = 0.5f + 0.5f * std::sin((gy + wobble) * 0.11f + Fractal(gx * 0.002f, gy * 0.002f) * 6);
      float fine = 0.5f + 0.5f * std::sin((gy + wobble * 0.6f) * 0.37f);
      Color wood = Mix(kLight, kDark, Smooth(0.3f, 0.95f, rings) * 0.5f + Smooth(0.6f, 1.0f, fine) * 0.12f);
      float streak = ValueNoise(gx * 0.015f, gy * 0.9f);
      wood = Mix(wood, kStreak, Smooth(0.72f, 1.0f, streak) * 0.35f);
      wood = Mix(wood, kDark, Fractal(gx * 0.0015f + 7, gy * 0.003f) * 0.25f);

      // The level top, the bevel round the edge and the carved pits shape the surface normal.
      float nx = 0, ny = 0, nz = 1;
      float shade = 1;
      if (-edge < bevel) {
        float t = 1 - (-edge) / bevel;  // 0 on the top, 1 at the outer edge
        float ex = 0, ey = 0;
        float e1 = RoundedBoxDistance(px + 1 - halfW, py - halfH, halfW - 1, halfH - 1, layout.cornerRadius);
        float e2 = RoundedBoxDistance(px - halfW, py + 1 - halfH, halfW - 1, halfH - 1, layout.cornerRadius);
        ex = e1 - edge, ey = e2 - edge;
        nx += ex * t * t * 1.6f, ny += ey * t * t * 1.6f;
      }
      const BoardLayout::Pit* nearest = nullptr;
      float nearestDistance = 1e9f;
      for (const BoardLayout::Pit& pit : layout.pits) {
        float d = std::hypot(px - pit.x, py - pit.y);
        if (d < nearestDistance) nearestDistance = d, nearest = &pit;
      }
      if (nearest != nullptr && nearestDistance < radius + lip) {
        float dx = px - nearest->x, dy = py - nearest->y, d = std::max(nearestDistance, 1e-3f);
        if (d < radius) {
          // A bowl: steeper toward the rim, darker end grain inside, deeper in the middle.
          float k = 2 * depth / (radius * radius);
          nx = -k * dx, ny = -k * dy, nz = 1;
          float inside = d / radius;
          wood = Mix(wood, kDark, 0.35f);
          shade *= 0.78f + 0.22f * inside;
          // The rim on the light's side throws a soft shadow into the bowl.
          float towardLight = -(dx * kLightX + dy * kLightY) / (radius * 0.8f);
          shade *= 1 - 0.28f * Smooth(-0.2f, 1.0f, towardLight) * Smooth(0.35f, 0.95f, inside);
          float edgeAlpha = std::clamp(radius - d, 0.0f, 1.0f);  // smooth the bowl's edge
          shade = shade * edgeAlpha + (1 - edgeAlpha) * 0.9f;
        } else {
          // The rounded lip falling into the pit.
          float t = 1 - (d - radius) / lip;
          nx = -dx / d * t * 0.9f, ny = -dy / d * t * 0.9f, nz = 1;
        }
      }
      for (const BoardLayout::Pit& store : layout.stores) {
        auto distance = [&](float sx, float sy) {
          return RoundedBoxDistance(sx - store.x, sy - store.y, layout.storeHalfWidth, layout.storeHalfLength,
                                    layout.storeCorner);
        };
        float d = distance(px, py);
        if (d >= lip) continue;
        float dx = distance(px + 1, py) - d, dy = distance(px, py + 1) - d;
        if (d < 0) {
          // A trough: its walls slope down to a flat floor, darker end grain inside.
          float wall = std::min(layout.storeHalfWidth, radius) * 0.6f;
          float steep = 1 - Smooth(0, wall, -d);
          nx = -dx * steep * 1.1f, ny = -dy * steep * 1.1f, nz = 1;
          wood = Mix(wood, kDark, 0.35f);
          shade *= 0.8f + 0.1f * steep;
          float towardLight = -(dx * kLightX + dy * kLightY);
          shade *= 1 - 0.25f * Smooth(0.0f, 1.0f, towardLight) * steep;
          float edgeAlpha = std::clamp(-d, 0.0f, 1.0f);
          shade = shade * edgeAlpha + (1 - edgeAlpha) * 0.9f;
        } else {
          float t = 1 - d / lip;  // the rounded lip falling into the store
          nx = -dx * t * 0.9f, ny = -dy * t * 0.9f, nz = 1;
        }
      }
      // Varnish: brighter toward the top, a soft sheen across the middle.
      float varnish = 1.06f - 0.12f * (py / h) + 0.05f * std::exp(-std::pow((py / h - 0.3f) * 4, 2.0f));
      float light = Lit(nx, ny, nz) * shade * varnish;
      auto channel = [&](float v) { return static_cast<std::uint32_t>(std::clamp(v * light, 0.0f, 255.0f)); };
      std::uint32_t a = static_cast<std::uint32_t>(alpha * 255 + 0.5f);
      pixels[static_cast<std::size_t>(y) * w + x] =
          (a << 24) | (channel(wood.r) << 16) | (channel(wood.g) << 8) | channel(wood.b);
    }
  }
  return pixels;
}

}  // namespace tabuleiro::app::desktop
