/*
 * Paints one frame of the game world from back to front: cloth, board, glows and rings, seeds,
 * hint arrows and finally the hands. Draw fixes that layering, and the helpers rely on it rather
 * than checking it. Positions in the view are used directly as output pixels, while a seed's
 * height is in world units and is converted here. Between frames the renderer keeps the eased hand
 * gestures, the last time and the board picture; the other motion is computed from `time` or from
 * a mark's phase.
 */
#include "app/desktop/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/desktop/HandPainter.h"

namespace tabuleiro::app::desktop {

namespace {

constexpr Rgba kTableCenter{58, 98, 82};
// Also the clear colour, so the cloth's gradient ends in it without a visible edge.
constexpr Rgba kTableEdge{14, 32, 28};
// The players' sleeves (HandPainter): the near player's blue, the far player's red.
constexpr Rgba kNearSleeve{64, 108, 206};
constexpr Rgba kFarSleeve{196, 58, 52};

// Stones of a few warm greys and browns, a light one now and then.
constexpr Rgba kStones[] = {{124, 110, 98},  {94, 88, 86},  {150, 130, 108}, {80, 72, 68},
                            {172, 158, 140}, {110, 94, 78}, {136, 124, 116}, {70, 64, 62}};

// Turns the points about `center` by `angle` radians. With y pointing down a positive angle is
// clockwise: at a quarter turn, a point to the right of the centre moves below it.
std::vector<SDL_FPoint> Rotated(std::vector<SDL_FPoint> points, SDL_FPoint center, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  for (SDL_FPoint& p : points) {
    float x = p.x - center.x, y = p.y - center.y;
    p = {center.x + x * c - y * s, center.y + x * s + y * c};
  }
  return points;
}

// Factors above 1 lighten. The clamp keeps a bright channel from leaving the byte's range: 172 *
// 1.5 is 258 and becomes 255. Alpha is kept.
Rgba Shade(Rgba c, float factor) {
  auto channel = [&](Uint8 v) { return static_cast<Uint8>(std::clamp(v * factor, 0.0f, 255.0f)); };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

}  // namespace

// A hint is drawn in two parts: its ring goes under the seeds and its arrow over them. Swapping
// the calls would change what covers what.
void WorldRenderer::Draw(Painter& painter, const WorldView& view, const Letterbox& viewport,
                         const WorldView::Pit* highlighted, double time) {
  DrawTable(painter, viewport);
  DrawBoard(painter, view, viewport);
  if (highlighted != nullptr) DrawHighlight(painter, *highlighted, time);
  DrawMarks(painter, view, time);
  for (const WorldView::Hint& hint : view.hints) DrawHintRing(painter, hint, time);
  DrawSeeds(painter, view);
  for (const WorldView::Hint& hint : view.hints) DrawHintArrow(painter, hint, time);

  // Gestures ease toward what the hand is doing, so a fist closes and opens smoothly.
  float dt = lastTime_ < 0 ? 1.0f : static_cast<float>(std::clamp(time - lastTime_, 0.0, 0.25));
  // Stored after the step is taken. On the first frame the step is 1, which makes the easing below
  // jump straight to the hand's pose; later steps are held between 0 and 0.25 seconds, so a clock
  // that runs back moves nothing.
  lastTime_ = time;
  std::vector<WorldView::Hand> hands = view.hands;
  // Higher hands are drawn later and so lie on top. The view is const, hence the sorted copy.
  std::stable_sort(hands.begin(), hands.end(),
                   [](const auto& a, const auto& b) { return a.height < b.height; });
  for (const WorldView::Hand& hand : hands) {
    // `number` indexes an array of four and must stay below 4.
    float& shown = shownClosure_[hand.number];
    // At 60 frames a second a step covers about 23% of the remaining way (14 / 60). The limit of 1
    // prevents overshooting on long frames.
    shown += (hand.closed - shown) * std::min(1.0f, dt * 14);
    HandPainter::DrawShadow(painter, hand, shown);
  }
  // A second loop, so that all shadows are down before the first hand and none falls across a
  // hand.
  for (const WorldView::Hand& hand : hands) HandPainter::Draw(painter, hand, shownClosure_[hand.number]);
  painter.Flush();
}

// The clear wipes the whole render target, so anything drawn earlier in the frame is lost.
void WorldRenderer::DrawTable(Painter& painter, const Letterbox& viewport) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  SDL_SetRenderDrawColor(renderer_, kTableEdge.r, kTableEdge.g, kTableEdge.b, 255);
  SDL_RenderClear(renderer_);
  // A cloth lit in the middle, darker toward the corners.
  SDL_FPoint center{viewport.x() + viewport.width() / 2, viewport.y() + viewport.height() * 0.47f};
  // Measured from the diagonal so the light reaches past the corners: 1600x900 gives a radius of
  // about 1138 across and 911 down.
  float reach = std::hypot(static_cast<float>(width), static_cast<float>(height)) * 0.62f;
  painter.Convex(Painter::Ellipse(center, reach, reach * 0.8f, 0, 72), center,
                 {{0, kTableCenter}, {0.55f, Rgba::Mix(kTableCenter, kTableEdge, 0.45f)}, {1, kTableEdge}},
                 0);
}

// Describes the board unturned and in the picture's own pixels, since DrawBoard turns the finished
// picture.
BoardLayout WorldRenderer::LayoutFor(const WorldView& view, const Letterbox& viewport) const {
  const WorldView::Board& board = view.board;
  BoardLayout layout;
  // Paint at the size the board has once the camera has settled, so the zoom needs no repaint;
  // sizes in steps of 32 pixels.
  float width = std::max(board.width, viewport.width() * 0.72f);
  // A viewport 1000 wide asks for 720, which rounds up to 23 steps, or 736. `scale` then leads
  // from screen pixels to picture pixels.
  layout.width = std::max(64, static_cast<int>(std::ceil(width / 32)) * 32);
  float scale = layout.width / board.width;
  layout.height = std::max(16, static_cast<int>(std::lround(board.depth * scale)));
  // The negative angle takes the board's turn back out of the pit and store positions.
  float c = std::cos(-board.angle), s = std::sin(-board.angle);
  for (const WorldView::Pit& pit : view.pits) {
    float x = pit.center.x - board.center.x, y = pit.center.y - board.center.y;
    // Rounded to quarter pixels, so tiny float differences between frames mostly give the same
    // layout: 100.37 becomes 100.25.
    layout.pits.push_back({std::round((layout.width / 2.0f + (x * c - y * s) * scale) * 4) / 4,
                           std::round((layout.height / 2.0f + (x * s + y * c) * scale) * 4) / 4});
  }
  // One radius serves all pits, taken from the first. The stores share one size too, where the
  // last one read counts.
  layout.pitRadius = view.pits.empty() ? 0 : std::round(view.pits.front().radius * scale * 4) / 4;
  for (const WorldView::Store& store : view.stores) {
    float x = store.center.x - board.center.x, y = store.center.y - board.center.y;
    layout.stores.push_back({std::round((layout.width / 2.0f + (x * c - y * s) * scale) * 4) / 4,
                             std::round((layout.height / 2.0f + (x * s + y * c) * scale) * 4) / 4});
    layout.storeHalfWidth = std::round(store.halfWidth * scale * 4) / 4;
    layout.storeHalfLength = std::round(store.halfLength * scale * 4) / 4;
    layout.storeCorner = std::round(store.corner * scale * 4) / 4;
  }
  layout.cornerRadius = layout.height * 0.2f;
  return layout;
}

void WorldRenderer::DrawBoard(Painter& painter, const WorldView& view, const Letterbox& viewport) {
  const WorldView::Board& board = view.board;
  // A missing or tiny board is not drawn, which also keeps LayoutFor from dividing by a zero
  // width.
  if (!board.present || board.width < 4) return;
  SDL_FPoint center{board.center.x, board.center.y};
  SDL_FRect rect{center.x - board.width / 2, center.y - board.depth / 2, board.width, board.depth};
  float corner = board.depth * 0.2f;
  // The board's shadow on the cloth.
  Rgba shadow{8, 14, 10, 150};
  SDL_FRect shadowRect{rect.x + board.depth * 0.02f, rect.y + board.depth * 0.05f, rect.w, rect.h};
  painter.Convex(Rotated(Painter::RoundedRect(shadowRect, corner), center, board.angle), center,
                 {{0, shadow}, {1, shadow}}, board.depth * 0.08f);

  SDL_Texture* texture = board_.Get(LayoutFor(view, viewport));
  if (texture == nullptr) {
    // A plain stand-in for the first moments while the picture is painted.
    painter.ConvexLinear(Rotated(Painter::RoundedRect(rect, corner), center, board.angle), {rect.x, rect.y},
                         {rect.x, rect.y + rect.h}, {204, 140, 80}, {160, 100, 54});
    for (const WorldView::Pit& pit : view.pits) {
      SDL_FPoint p{pit.center.x, pit.center.y};
      painter.Convex(Painter::Ellipse(p, pit.radius, pit.radius),
                     {p.x + pit.radius * 0.2f, p.y + pit.radius * 0.25f},
                     {{0, {150, 96, 54}}, {1, {96, 58, 30}}});
    }
    for (const WorldView::Store& store : view.stores) {
      SDL_FPoint p{store.center.x, store.center.y};
      SDL_FRect hollow{p.x - store.halfWidth, p.y - store.halfLength, 2 * store.halfWidth,
                       2 * store.halfLength};
      // The stores are oblong and must turn with the board; the round pits above need no turning.
      painter.Convex(Rotated(Painter::RoundedRect(hollow, store.corner), p, board.angle), p,
                     {{0, {150, 96, 54}}, {1, {96, 58, 30}}});
    }
    return;
  }
  // The copy below goes straight to SDL. Shapes still waiting in the painter, such as the board's
  // shadow, have to come out first or they would land on top of the picture.
  painter.Flush();
  // SDL wants degrees, clockwise, and a null centre means the middle of `rect`, so the picture
  // turns exactly as Rotated turns the shadow.
  SDL_RenderCopyExF(renderer_, texture, nullptr, &rect, board.angle * 180 / std::numbers::pi_v<float>,
                    nullptr, SDL_FLIP_NONE);
}

void WorldRenderer::DrawHighlight(Painter& painter, const WorldView::Pit& pit, double time) {
  // A warm glow round the pit under the pointer, breathing slowly.
  float pulse = 0.75f + 0.25f * static_cast<float>(std::sin(time * 4));
  Rgba glow{255, 226, 150, static_cast<Uint8>(110 * pulse)};
  SDL_FPoint p{pit.center.x, pit.center.y};
  float r = pit.radius * 1.16f;
  painter.Convex(Painter::Ellipse(p, r, r), p,
                 {{0, glow.WithAlpha(0)}, {0.78f, glow.WithAlpha(0)}, {0.88f, glow}, {1, glow.WithAlpha(0)}},
                 0);
}

void WorldRenderer::DrawMarks(Painter& painter, const WorldView& view, double time) {
  // `inner` is the fraction of `r` where the ring starts to appear. It must stay below 0.9 to keep
  // the colour stops in rising order.
  auto ring = [&](SDL_FPoint p, float r, Rgba c, float inner) {
    painter.Convex(
        Painter::Ellipse(p, r, r), p,
        {{0, c.WithAlpha(0)}, {inner, c.WithAlpha(0)}, {inner + 0.05f, c}, {0.95f, c}, {1, c.WithAlpha(0)}},
        0);
  };
  // The pit the last move came from: a ring in the colour of the mover's sleeve.
  for (const WorldView::Mark& m : view.lastMove) {
    // The solid band lies between about 1.01 and 1.07 pit radii.
    ring({m.center.x, m.center.y}, m.radius * 1.13f, m.player == 0 ? kNearSleeve : kFarSleeve, 0.84f);
  }
  // A captured pit lights up three times while its seeds go.
  for (const WorldView::Mark& m : view.captures) {
    // Three full waves while the phase goes from 0 to 1, with peaks at 1/6, 1/2 and 5/6. The
    // fading factor makes each weaker than the last: alpha 183, 150, 116.
    float pulse = 0.5f - 0.5f * std::cos(m.phase * 6 * std::numbers::pi_v<float>);
    Rgba glow{255, 236, 170, static_cast<Uint8>(200 * pulse * (1 - m.phase * 0.5f))};
    SDL_FPoint p{m.center.x, m.center.y};
    painter.Convex(Painter::Ellipse(p, m.radius * 1.08f, m.radius * 1.08f), p,
                   {{0, glow.WithAlpha(0.5f)}, {0.8f, glow}, {1, glow.WithAlpha(0)}}, 0);
  }
  // A touch that played nothing: the pit darkens red and shakes, dying away.
  for (const WorldView::Mark& m : view.refused) {
    // Both the shake and the colour fade with what is left: at phase 0.5 the swing is at most 4.5%
    // of the radius and the alpha is 75.
    float left = 1 - m.phase;
    float shake = std::sin(static_cast<float>(time) * 55) * m.radius * 0.09f * left;
    Rgba red{200, 40, 30, static_cast<Uint8>(150 * left)};
    SDL_FPoint p{m.center.x + shake, m.center.y};
    painter.Convex(Painter::Ellipse(p, m.radius, m.radius), p,
                   {{0, red.WithAlpha(0.6f)}, {0.85f, red}, {1, red.WithAlpha(0)}}, 0);
  }
}

void WorldRenderer::DrawHintRing(Painter& painter, const WorldView::Hint& hint, double time) {
  // A soft golden ring just outside the pit's rim, brightening and fading slowly.
  float pulse = 0.8f + 0.2f * static_cast<float>(std::sin(time * 2.6));
  Rgba gold{255, 208, 84, static_cast<Uint8>(235 * pulse)};
  SDL_FPoint p{hint.center.x, hint.center.y};
  // The solid gold lies between about 1.11 and 1.19 pit radii, outside the solid band of the
  // last-move ring, so both can be seen on one pit.
  float r = hint.radius * 1.32f;
  painter.Convex(Painter::Ellipse(p, r, r), p,
                 {{0, gold.WithAlpha(0)},
                  {0.74f, gold.WithAlpha(0)},
                  {0.84f, gold},
                  {0.9f, gold},
                  {1, gold.WithAlpha(0)}},
                 0);
}

void WorldRenderer::DrawHintArrow(Painter& painter, const WorldView::Hint& hint, double time) {
  // An arrow above the pit pointing down at it, bobbing gently, with its shadow on the board.
  // It keeps between the pit's ring and the pit beyond it.
  float r = hint.radius;
  // Between 0 and 0.2 r, never negative, so the tip stays 1.36 to 1.56 r above the pit's centre
  // and clear of the ring, which ends at 1.32 r. With r = 50 that is 68 to 78 pixels.
  float bob = r * 0.1f * (1 + static_cast<float>(std::sin(time * 3.4)));
  float tipY = hint.center.y - r * 1.36f - bob;
  float headLength = r * 0.42f, headHalfWidth = r * 0.32f;
  float shaftLength = r * 0.34f, shaftRadius = r * 0.11f;
  auto outline = [&](SDL_FPoint tip) {
    return std::vector<SDL_FPoint>{
        tip, {tip.x - headHalfWidth, tip.y - headLength}, {tip.x + headHalfWidth, tip.y - headLength}};
  };
  // The shaft starts at 92% of the head's length, slightly inside the head, so no gap shows
  // between them. The head is painted after it and covers the joint.
  auto shaft = [&](SDL_FPoint tip) {
    return Painter::Capsule({tip.x, tip.y - headLength * 0.92f}, {tip.x, tip.y - headLength - shaftLength},
                            shaftRadius, shaftRadius);
  };
  // The higher the arrow bobs, the farther and fainter its shadow.
  SDL_FPoint shadowTip{hint.center.x + r * 0.12f + bob * 0.6f, tipY + r * 0.16f + bob * 0.9f};
  // `bob / r` reaches 0.2 at most, so the alpha goes from 90 down to 70.
  Rgba shadow{20, 10, 2, static_cast<Uint8>(90 - bob / r * 100)};
  SDL_FPoint shadowHub{shadowTip.x, shadowTip.y - headLength * 0.6f};
  painter.Convex(outline(shadowTip), shadowHub, {{0, shadow}, {1, shadow}}, r * 0.08f);
  painter.Convex(shaft(shadowTip), {shadowTip.x, shadowTip.y - headLength - shaftLength / 2},
                 {{0, shadow}, {1, shadow}}, r * 0.08f);

  SDL_FPoint tip{hint.center.x, tipY};
  Rgba light{255, 232, 140}, deep{222, 150, 36};
  painter.ConvexLinear(shaft(tip), {tip.x - shaftRadius, 0}, {tip.x + shaftRadius, 0}, light, deep);
  painter.ConvexLinear(outline(tip), {tip.x - headHalfWidth, 0}, {tip.x + headHalfWidth, 0}, light, deep);
}

void WorldRenderer::DrawSeeds(Painter& painter, const WorldView& view) {
  std::vector<const WorldView::Seed*> seeds;
  seeds.reserve(view.seeds.size());
  for (const WorldView::Seed& seed : view.seeds) seeds.push_back(&seed);
  // Lower seeds come first and higher ones cover them. Seeds at equal height keep the view's
  // order, so overlapping ones do not swap from frame to frame. Sorting pointers avoids copying
  // the seeds.
  std::stable_sort(seeds.begin(), seeds.end(),
                   [](const auto* a, const auto* b) { return a->height < b->height; });
  for (const WorldView::Seed* seed : seeds) {
    // World height turned into pixels: 0.1 units at 400 pixels per unit is 40, which moves the
    // shadow a further 14 right and 20 down.
    float lift = seed->height * view.pixelsPerUnit;
    SDL_FPoint at{seed->center.x + seed->radiusX * 0.22f + lift * 0.35f,
                  seed->center.y + seed->radiusY * 0.3f + lift * 0.5f};
    // Fades with height, from 120 on the ground to 70 at 0.1 units, and stays at 25 from 0.19
    // units up.
    Rgba shadow{16, 8, 2, static_cast<Uint8>(std::clamp(120 - seed->height * 500, 25.0f, 120.0f))};
    painter.Convex(Painter::Ellipse(at, seed->radiusX * 1.02f, seed->radiusY * 0.98f, seed->angle), at,
                   {{0, shadow}, {1, shadow.WithAlpha(0.6f)}}, 1.5f + seed->radiusX * 0.35f + lift * 0.08f);
  }
  // Stones get their own loop after all the shadows, so no shadow darkens a neighbouring stone.
  for (const WorldView::Seed* seed : seeds) {
    // The remainder lets any look number pick a colour: with eight stones, look 10 takes entry 2.
    Rgba base = kStones[seed->look % std::size(kStones)];
    SDL_FPoint center{seed->center.x, seed->center.y};
    // The bright spot is offset along the screen's axes, not the stone's, so the light comes from
    // the upper left however a stone is turned. This matches the shadows, which fall to the lower
    // right.
    SDL_FPoint lit{center.x - seed->radiusX * 0.32f, center.y - seed->radiusY * 0.38f};
    painter.Convex(Painter::Ellipse(center, seed->radiusX, seed->radiusY, seed->angle), lit,
                   {{0, Shade(base, 1.5f)}, {0.45f, base}, {1, Shade(base, 0.52f)}}, 1);
    Rgba shine{255, 250, 240, 130};
    painter.Convex(Painter::Ellipse(lit, seed->radiusX * 0.28f, seed->radiusY * 0.2f, -0.6f), lit,
                   {{0, shine}, {1, shine.WithAlpha(0)}}, 0.5f);
  }
}

}  // namespace tabuleiro::app::desktop
