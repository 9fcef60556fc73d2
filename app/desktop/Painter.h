#pragma once

#include <SDL.h>

#include <initializer_list>
#include <vector>

namespace tabuleiro::app::desktop {

struct Rgba {
  Uint8 r = 255, g = 255, b = 255, a = 255;
  Rgba WithAlpha(float factor) const;
  static Rgba Mix(Rgba a, Rgba b, float t);  // t = 0 gives a
};

// A gradient stop along the way from a shape's hub (t = 0) to its outline (t = 1).
struct Stop {
  float t;
  Rgba color;
};

// Smooth vector shapes from triangles: convex outlines filled with gradients, with a thin
// transparent rim outside the outline so that edges look antialiased. Triangles are collected and
// sent to the renderer in one call by Flush (and before any other drawing, by the caller).
class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer) : renderer_(renderer) {}

  // A convex outline filled from `hub` (any point inside it) outward through `stops`; `feather`
  // is the width in pixels of the fade outside the outline.
  void Convex(const std::vector<SDL_FPoint>& outline, SDL_FPoint hub, std::initializer_list<Stop> stops,
              float feather = 1);
  // A convex outline filled with a linear gradient from `from` (colour a) to `to` (colour b).
  void ConvexLinear(const std::vector<SDL_FPoint>& outline, SDL_FPoint from, SDL_FPoint to, Rgba a, Rgba b,
                    float feather = 1);
  void Flush();

  // Outlines.
  static std::vector<SDL_FPoint> Ellipse(SDL_FPoint center, float rx, float ry, float angleRadians = 0,
                                         int segments = 0);
  static std::vector<SDL_FPoint> RoundedRect(const SDL_FRect& rect, float radius);
  // A rounded bar from `a` to `b`, `radiusA` wide at a and `radiusB` at b.
  static std::vector<SDL_FPoint> Capsule(SDL_FPoint a, SDL_FPoint b, float radiusA, float radiusB);
  // A pie slice of an ellipse from `startRadians` sweeping `sweepRadians` clockwise on screen.
  static std::vector<SDL_FPoint> Pie(SDL_FPoint center, float rx, float ry, float startRadians,
                                     float sweepRadians);

 private:
  int Add(SDL_FPoint p, Rgba c);
  void Triangle(int a, int b, int c);
  void Feather(const std::vector<SDL_FPoint>& outline, const std::vector<int>& rim, SDL_FPoint hub,
               float feather);

  SDL_Renderer* renderer_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace tabuleiro::app::desktop
