#include "app/desktop/HandPainter.h"

#include <algorithm>
#include <cmath>

namespace tabuleiro::app::desktop {

namespace {

struct Palette {
  Rgba skinLight, skin, skinDark, nail, sleeve, sleeveDark, cuff;
};

const Palette kPalettes[2] = {
    {{246, 206, 172},
     {228, 176, 138},
     {186, 128, 96},
     {250, 222, 214},
     {56, 96, 168},
     {30, 56, 110},
     {232, 226, 210}},
    {{182, 126, 90},
     {150, 98, 64},
     {104, 64, 40},
     {214, 170, 150},
     {168, 52, 56},
     {104, 28, 34},
     {236, 214, 160}},
};

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// The hand is drawn larger than the scene's hand object (fingertips to palm 0.14 units) so that it
// looks like a hand beside pits of 0.35 units; the fingertips stay where the object puts them.
constexpr float kSize = 1.45f;

// The hand's own frame: `along` from the fingertips (0) back toward the wrist (negative),
// `across` to the hand's right on the screen; world units.
class HandFrame {
 public:
  HandFrame(const WorldView::Hand& hand, SDL_FPoint offset)
      : hand_(hand),
        offset_(offset),
        scale_(hand.pixelsPerUnit * kSize * (1 + hand.height * 0.9f)),
        mirror_(hand.number >= 2 ? -1.0f : 1.0f) {}

  SDL_FPoint At(float along, float across) const {
    float c = across * mirror_;
    return {hand_.fingertips.x + offset_.x + (hand_.forward.x * along - hand_.forward.y * c) * scale_,
            hand_.fingertips.y + offset_.y + (hand_.forward.y * along + hand_.forward.x * c) * scale_};
  }
  float Pixels(float worldUnits) const { return worldUnits * scale_; }
  float AcrossAngle() const { return std::atan2(hand_.forward.x, -hand_.forward.y); }
  // A point a little toward the light from `p`, where a rounded part is brightest.
  SDL_FPoint Lit(SDL_FPoint p, float size) const { return {p.x - size * 0.35f, p.y - size * 0.45f}; }

 private:
  const WorldView::Hand& hand_;
  SDL_FPoint offset_;
  float scale_;
  float mirror_;
};

struct Finger {
  float knuckleAcross, tipAcross, tipAlong, radius;
};
// Index, middle, ring and little finger of a right hand (the thumb is on the left).
constexpr Finger kFingers[4] = {
    {-0.034f, -0.040f, -0.010f, 0.0115f},
    {-0.011f, -0.012f, 0.0f, 0.0120f},
    {0.012f, 0.016f, -0.010f, 0.0112f},
    {0.033f, 0.044f, -0.034f, 0.0098f},
};
constexpr float kKnuckleAlong = -0.092f;

// Every part of the hand as a filled outline, handed to `fill` in drawing order; the shadow uses
// the same outlines.
template <typename Fill>
void Parts(const HandFrame& frame, float closed, Fill&& fill) {
  // Wrist and the back of the hand, wider at the knuckles than at the wrist.
  fill(Painter::Capsule(frame.At(-0.17f, 0), frame.At(-0.27f, 0), frame.Pixels(0.040f), frame.Pixels(0.043f)),
       frame.At(-0.21f, -0.015f), 1);
  SDL_FPoint palm = frame.At(-0.15f, 0);
  fill(Painter::Capsule(frame.At(-0.20f, 0.002f), frame.At(Lerp(-0.112f, -0.108f, closed), 0),
                        frame.Pixels(0.040f), frame.Pixels(Lerp(0.049f, 0.046f, closed))),
       frame.Lit(palm, frame.Pixels(0.05f)), 1);
  // The sleeve over the wrist, with a turned-back cuff, running off behind.
  fill(Painter::Capsule(frame.At(-0.29f, 0), frame.At(-0.62f, 0), frame.Pixels(0.054f), frame.Pixels(0.066f)),
       frame.At(-0.31f, -0.025f), 0);
  fill(Painter::Capsule(frame.At(-0.25f, -0.046f), frame.At(-0.25f, 0.046f), frame.Pixels(0.016f),
                        frame.Pixels(0.016f)),
       frame.At(-0.255f, -0.02f), 2);
  // Thumb: out to the side when open, tucked across the fingers in a fist.
  SDL_FPoint thumbBase = frame.At(-0.172f, -0.036f);
  SDL_FPoint thumbTip = frame.At(Lerp(-0.104f, -0.106f, closed), Lerp(-0.078f, -0.028f, closed));
  fill(Painter::Capsule(thumbBase, thumbTip, frame.Pixels(0.019f), frame.Pixels(0.0125f)),
       frame.Lit(thumbTip, frame.Pixels(0.01f)), 1);
  // Fingers: seen from above, a curled finger shows only its first bone.
  for (const Finger& finger : kFingers) {
    float spread = 1 - 0.25f * closed;
    SDL_FPoint knuckle = frame.At(kKnuckleAlong, finger.knuckleAcross * spread);
    float tipAlong = Lerp(finger.tipAlong, kKnuckleAlong + 0.036f, closed);
    SDL_FPoint tip = frame.At(tipAlong, Lerp(finger.tipAcross, finger.knuckleAcross, closed) * spread);
    float radius = finger.radius * (1 + 0.22f * closed);
    fill(Painter::Capsule(knuckle, tip, frame.Pixels(radius * 1.08f), frame.Pixels(radius)),
         frame.Lit(tip, frame.Pixels(radius)), 1);
  }
}

}  // namespace

void HandPainter::DrawShadow(Painter& painter, const WorldView::Hand& hand, float closed) {
  // Two soft blobs (hand and forearm) rather than every part, so overlaps do not darken.
  float lift = hand.height * hand.pixelsPerUnit;
  HandFrame frame(hand, {2 + lift * 0.35f, 3 + lift * 0.5f});
  Rgba shadow{20, 10, 4, static_cast<Uint8>(std::clamp(110 - hand.height * 150, 35.0f, 110.0f))};
  float softness = 4 + lift * 0.15f;
  float reach = Lerp(0.11f, 0.085f, closed);
  SDL_FPoint center = frame.At(-0.21f + reach, 0);
  painter.Convex(Painter::Ellipse(center, frame.Pixels(0.068f), frame.Pixels(reach), frame.AcrossAngle()),
                 center, {{0, shadow}, {1, shadow.WithAlpha(0.8f)}}, softness);
  painter.Convex(
      Painter::Capsule(frame.At(-0.24f, 0), frame.At(-0.62f, 0), frame.Pixels(0.05f), frame.Pixels(0.06f)),
      frame.At(-0.4f, 0), {{0, shadow}, {1, shadow.WithAlpha(0.8f)}}, softness);
}

void HandPainter::Draw(Painter& painter, const WorldView::Hand& hand, float closed) {
  const Palette& palette = kPalettes[hand.number % 2];
  HandFrame frame(hand, {0, 0});
  Parts(frame, closed, [&](const std::vector<SDL_FPoint>& outline, SDL_FPoint hub, int material) {
    if (material == 0) {
      painter.Convex(outline, hub, {{0, palette.sleeve}, {1, palette.sleeveDark}}, 1.2f);
    } else if (material == 2) {
      Rgba cuff = Rgba::Mix(palette.sleeve, palette.cuff, 0.3f);
      painter.Convex(outline, hub, {{0, cuff}, {1, Rgba::Mix(cuff, palette.sleeveDark, 0.6f)}}, 1.2f);
    } else {
      painter.Convex(outline, hub, {{0, palette.skinLight}, {0.55f, palette.skin}, {1, palette.skinDark}},
                     1.2f);
    }
  });
  // Nails on the fingertips of an open hand; knuckles catch the light in a fist.
  float nails = std::clamp(1 - closed * 2, 0.0f, 1.0f);
  for (const Finger& finger : kFingers) {
    if (nails > 0) {
      SDL_FPoint nail = frame.At(finger.tipAlong - finger.radius * 0.9f, finger.tipAcross);
      painter.Convex(Painter::Ellipse(nail, frame.Pixels(finger.radius * 0.62f),
                                      frame.Pixels(finger.radius * 0.8f), frame.AcrossAngle()),
                     nail, {{0, palette.nail.WithAlpha(nails)}, {1, palette.nail.WithAlpha(nails * 0.6f)}},
                     0.8f);
    }
    if (closed > 0.3f) {
      SDL_FPoint knuckle = frame.At(kKnuckleAlong - 0.002f, finger.knuckleAcross * (1 - 0.25f * closed));
      Rgba shine = palette.skinLight.WithAlpha((closed - 0.3f) * 0.9f);
      painter.Convex(
          Painter::Ellipse(knuckle, frame.Pixels(0.008f), frame.Pixels(0.006f), frame.AcrossAngle()), knuckle,
          {{0, shine}, {1, shine.WithAlpha(0)}}, 0.5f);
    }
  }
}

}  // namespace tabuleiro::app::desktop
