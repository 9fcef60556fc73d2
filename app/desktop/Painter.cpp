/*
 * Turns outlines into coloured triangles and hands them to SDL in batches. The static outline
 * builders return points in order round a shape; Convex and ConvexLinear fill such an outline with
 * triangles round a hub and then let Feather add the fading rim. Everything lands in two shared
 * lists, vertices and the indices that refer to them, which grow until Flush draws and empties
 * both. Nothing shows before Flush, and shapes are drawn in the order they were added.
 */
#include "app/desktop/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tabuleiro::app::desktop {

namespace {

// Rounds before clamping, so 254.6 gives 255 and -3 gives 0 instead of wrapping round.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L));
}

SDL_FPoint Lerp(SDL_FPoint a, SDL_FPoint b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Needs at least one stop, in ascending t. Before the first stop its colour holds, after the last
// one the last colour; between two, the mix is by distance: with stops at 0.5 and 1, t = 0.6 lies
// a fifth of the way. Where two stops share a t, the earlier one wins at exactly that t and the
// later one starts the next span, which makes a sharp colour change.
Rgba ColorAt(std::initializer_list<Stop> stops, float t) {
  const Stop* previous = stops.begin();
  for (const Stop& stop : stops) {
    if (t <= stop.t) {
      if (&stop == previous || stop.t <= previous->t) return stop.color;
      return Rgba::Mix(previous->color, stop.color, (t - previous->t) / (stop.t - previous->t));
    }
    previous = &stop;
  }
  return previous->color;
}

}  // namespace

Rgba Rgba::WithAlpha(float factor) const {
  return {r, g, b, Channel(a * factor)};
}

Rgba Rgba::Mix(Rgba a, Rgba b, float t) {
  return {Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t), Channel(a.b + (b.b - a.b) * t),
          Channel(a.a + (b.a - a.a) * t)};
}

// The returned index is good until the next Flush, which empties the list. Texture coordinates
// stay 0 because Flush draws without a texture.
int Painter::Add(SDL_FPoint p, Rgba c) {
  vertices_.push_back(SDL_Vertex{p, SDL_Color{c.r, c.g, c.b, c.a}, SDL_FPoint{0, 0}});
  return static_cast<int>(vertices_.size()) - 1;
}

void Painter::Triangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void Painter::Convex(const std::vector<SDL_FPoint>& outline, SDL_FPoint hub,
                     std::initializer_list<Stop> stops, float feather) {
  if (outline.size() < 3 || stops.size() == 0) return;
  // Rings of vertices at the stops' distances, joined by strips; the hub closes the innermost.
  std::vector<float> rings;
  // A stop at 0 needs no ring, since the hub vertex carries its colour. Stops at 0, 0.6 give rings
  // at 0.6 and 1: the outline itself must be the last ring, because Feather starts from it.
  for (const Stop& stop : stops)
    if (stop.t > 0) rings.push_back(std::min(stop.t, 1.0f));
  if (rings.empty() || rings.back() < 1) rings.push_back(1);
  int n = static_cast<int>(outline.size());
  int center = Add(hub, ColorAt(stops, 0));
  // Index of the first vertex of the ring inside the current one; -1 while there is only the hub.
  int previousRing = -1;
  for (float t : rings) {
    int first = static_cast<int>(vertices_.size());
    Rgba c = ColorAt(stops, t);
    for (const SDL_FPoint& p : outline) Add(Lerp(hub, p, t), c);
    // The innermost ring is a fan of n triangles, each further ring a strip of 2n. A four-point
    // outline with two rings thus takes 4 + 8 = 12 triangles before the feather.
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      if (previousRing < 0) {
        Triangle(center, first + i, first + j);
      } else {
        Triangle(previousRing + i, first + i, first + j);
        Triangle(previousRing + i, first + j, previousRing + j);
      }
    }
    previousRing = first;
  }
  std::vector<int> rim(n);
  for (int i = 0; i < n; ++i) rim[i] = previousRing + i;
  Feather(outline, rim, hub, feather);
}

void Painter::ConvexLinear(const std::vector<SDL_FPoint>& outline, SDL_FPoint from, SDL_FPoint to, Rgba a,
                           Rgba b, float feather) {
  if (outline.size() < 3) return;
  float dx = to.x - from.x, dy = to.y - from.y;
  // The lower bound avoids a division by zero. When both ends coincide, dx and dy are 0, so t is 0
  // and the whole shape takes colour a.
  float lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
  auto colorAt = [&](SDL_FPoint p) {
    // Projects p on the line between the ends: from (0, 0) to (10, 0), the point (4, 7) gives 40 /
    // 100 = 0.4. Points beyond either end keep that end's colour.
    float t = ((p.x - from.x) * dx + (p.y - from.y) * dy) / lengthSquared;
    return Rgba::Mix(a, b, std::clamp(t, 0.0f, 1.0f));
  };
  // The mean of the points lies inside any convex outline, so the fan round it covers the shape
  // without overlaps.
  SDL_FPoint hub{0, 0};
  for (const SDL_FPoint& p : outline) hub = {hub.x + p.x, hub.y + p.y};
  hub = {hub.x / outline.size(), hub.y / outline.size()};
  int center = Add(hub, colorAt(hub));
  int n = static_cast<int>(outline.size());
  std::vector<int> rim(n);
  for (int i = 0; i < n; ++i) rim[i] = Add(outline[i], colorAt(outline[i]));
  for (int i = 0; i < n; ++i) Triangle(center, rim[i], rim[(i + 1) % n]);
  Feather(outline, rim, hub, feather);
}

void Painter::Feather(const std::vector<SDL_FPoint>& outline, const std::vector<int>& rim, SDL_FPoint hub,
                      float feather) {
  // Without a feather the shape keeps its hard edge and adds no further vertices.
  if (feather <= 0) return;
  int n = static_cast<int>(outline.size());
  std::vector<int> outer(n);
  for (int i = 0; i < n; ++i) {
    // Outward along the mean of the two edge normals (a convex outline, either winding).
    const SDL_FPoint& p = outline[i];
    const SDL_FPoint& before = outline[(i + n - 1) % n];
    const SDL_FPoint& after = outline[(i + 1) % n];
    // The line between the two neighbours, turned a quarter, gives the normal; it is flipped if it
    // points towards the hub. For the corner (10, 0) of a square with neighbours (0, 0) and (10,
    // 10) and hub (5, 5), the normal is (10, -10), and a feather of 1 puts the outer point near
    // (10.71, -0.71).
    float ex = after.x - before.x, ey = after.y - before.y;
    float nx = ey, ny = -ex;
    if (nx * (p.x - hub.x) + ny * (p.y - hub.y) < 0) nx = -nx, ny = -ny;
    float length = std::hypot(nx, ny);
    // The neighbours coincide and give no direction, so the point moves straight away from the
    // hub.
    if (length < 1e-6f) {
      nx = p.x - hub.x, ny = p.y - hub.y;
      length = std::max(std::hypot(nx, ny), 1e-6f);
    }
    // Copied, since Add may move the vertex list. The outer vertex keeps the colour and only loses
    // its alpha, so the rim fades without shifting towards black.
    SDL_Color c = vertices_[rim[i]].color;
    outer[i] = Add({p.x + nx / length * feather, p.y + ny / length * feather}, Rgba{c.r, c.g, c.b, 0});
  }
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    Triangle(rim[i], outer[i], outer[j]);
    Triangle(rim[i], outer[j], rim[j]);
  }
}

void Painter::Flush() {
  if (!indices_.empty()) {
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
  }
  // Both lists must be emptied together, because the indices count from the start of this batch's
  // vertices.
  vertices_.clear();
  indices_.clear();
}

std::vector<SDL_FPoint> Painter::Ellipse(SDL_FPoint center, float rx, float ry, float angleRadians,
                                         int segments) {
  // One side for about 5 pixels of the larger radius's circle: radius 20 has a circumference of
  // 125.7 and gets 25 sides.
  if (segments <= 0) {
    float circumference = 2 * std::numbers::pi_v<float> * std::max(rx, ry);
    segments = std::clamp(static_cast<int>(circumference / 5), 12, 96);
  }
  float c = std::cos(angleRadians), s = std::sin(angleRadians);
  std::vector<SDL_FPoint> points(segments);
  for (int i = 0; i < segments; ++i) {
    float a = 2 * std::numbers::pi_v<float> * i / segments;
    // The point is taken on the upright ellipse and then rotated. The first point is not repeated
    // at the end; the fills close the outline themselves.
    float x = std::cos(a) * rx, y = std::sin(a) * ry;
    points[i] = {center.x + x * c - y * s, center.y + x * s + y * c};
  }
  return points;
}

std::vector<SDL_FPoint> Painter::RoundedRect(const SDL_FRect& rect, float radius) {
  radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
  if (radius < 0.5f) {
    return {{rect.x, rect.y},
            {rect.x + rect.w, rect.y},
            {rect.x + rect.w, rect.y + rect.h},
            {rect.x, rect.y + rect.h}};
  }
  // A radius of 12 gives 4 steps, so 5 points a corner and 20 in all. The straight sides come from
  // joining one corner's last point to the next corner's first.
  int perCorner = std::clamp(static_cast<int>(radius / 3), 3, 16);
  const SDL_FPoint centers[4] = {{rect.x + rect.w - radius, rect.y + radius},
                                 {rect.x + rect.w - radius, rect.y + rect.h - radius},
                                 {rect.x + radius, rect.y + rect.h - radius},
                                 {rect.x + radius, rect.y + radius}};
  std::vector<SDL_FPoint> points;
  points.reserve(4 * (perCorner + 1));
  for (int corner = 0; corner < 4; ++corner) {
    // Screen y points down, so -90 degrees is the top of the top right corner, and the corners
    // follow clockwise in the order of centers.
    float start = -std::numbers::pi_v<float> / 2 + corner * std::numbers::pi_v<float> / 2;
    for (int i = 0; i <= perCorner; ++i) {
      float a = start + std::numbers::pi_v<float> / 2 * i / perCorner;
      points.push_back({centers[corner].x + std::cos(a) * radius, centers[corner].y + std::sin(a) * radius});
    }
  }
  return points;
}

// The radii are half the thickness: the bar is twice radiusA thick at a. Each end is a half circle
// square to the heading, and the long sides join them. If a and b coincide, the heading is 0, and
// equal radii give a circle.
std::vector<SDL_FPoint> Painter::Capsule(SDL_FPoint a, SDL_FPoint b, float radiusA, float radiusB) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float heading = std::atan2(dy, dx);
  int segments = std::clamp(static_cast<int>(std::max(radiusA, radiusB) / 2), 6, 20);
  std::vector<SDL_FPoint> points;
  points.reserve(2 * (segments + 1));
  for (int i = 0; i <= segments; ++i) {  // the round end at b
    float angle = heading - std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * i / segments;
    points.push_back({b.x + std::cos(angle) * radiusB, b.y + std::sin(angle) * radiusB});
  }
  for (int i = 0; i <= segments; ++i) {  // and back round a
    float angle = heading + std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * i / segments;
    points.push_back({a.x + std::cos(angle) * radiusA, a.y + std::sin(angle) * radiusA});
  }
  return points;
}

std::vector<SDL_FPoint> Painter::Pie(SDL_FPoint center, float rx, float ry, float startRadians,
                                     float sweepRadians) {
  // About 4 pixels of arc to a step: half a turn at radius 40 is 125.7 long and takes 31 steps, so
  // 33 points with the centre.
  int segments = std::clamp(static_cast<int>(std::fabs(sweepRadians) * std::max(rx, ry) / 4), 2, 128);
  std::vector<SDL_FPoint> points;
  points.reserve(segments + 2);
  points.push_back(center);
  for (int i = 0; i <= segments; ++i) {
    float a = startRadians + sweepRadians * i / segments;
    points.push_back({center.x + std::cos(a) * rx, center.y + std::sin(a) * ry});
  }
  return points;
}

}  // namespace tabuleiro::app::desktop
