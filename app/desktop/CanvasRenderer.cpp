/*
 * Draws a frame's widgets in list order, so later entries cover earlier ones. Shapes are queued in
 * the painter, while sprites and text go straight to the SDL renderer; the painter is therefore
 * flushed before each direct draw and each clip change, or the stacking would break. For each
 * entry Draw works out a look from the button state, then hands it to the routine for that kind of
 * widget. Input fields are the exception: they use their own colours and take only opacity from
 * the widget.
 */
#include "app/desktop/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::app::desktop {

namespace {

// Maps 0..1 to a byte by rounding, so 0.5 gives 128; values outside the range are clamped before
// the narrowing cast could wrap them.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(std::lround(v * 255), 0L, 255L));
}

Rgba ToRgba(const engine::Color& c, float opacity) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * opacity)};
}

// Scales the colour and leaves alpha alone, so a darkened widget stays as opaque as before: 200 at
// factor 0.8 becomes 160.
Rgba Shade(Rgba c, float factor) {
  auto channel = [&](Uint8 v) { return static_cast<Uint8>(std::clamp(v * factor, 0.0f, 255.0f)); };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

SDL_FRect Shifted(SDL_FRect r, float dy) {
  return {r.x, r.y + dy, r.w, r.h};
}

SDL_RendererFlip Flip(bool x, bool y) {
  return static_cast<SDL_RendererFlip>((x ? SDL_FLIP_HORIZONTAL : 0) | (y ? SDL_FLIP_VERTICAL : 0));
}

// The caret blinks a little over once a second.
bool CaretVisible(double time) {
  // The fraction of the time decides: 3.2 shows the caret, 3.7 hides it.
  return std::fmod(time, 1.0) < 0.55;
}

}  // namespace

void CanvasRenderer::Draw(Painter& painter, const WidgetList& widgets, const Letterbox& viewport,
                          const PointerState& pointer, double time) {
  bool clipping = false;
  SDL_Rect clip{};
  for (const WidgetEntry& entry : widgets.entries()) {
    // Rectangles are compared only when both this entry and the current state are clipped; two
    // unclipped entries match whatever their clip holds.
    bool sameClip = entry.clipped == clipping && (!clipping || SDL_RectEquals(&entry.clip, &clip));
    if (!sameClip) {
      // Queued shapes belong to the old clip, so they must go out before it changes.
      painter.Flush();
      SDL_RenderSetClipRect(renderer_, entry.clipped ? &entry.clip : nullptr);
      clipping = entry.clipped;
      clip = entry.clip;
    }
    const engine::Widget& widget = *entry.widget;
    const float scale = viewport.scale() * entry.scale;
    Look look = LookOf(entry, widget, pointer, scale);
    // A widget with no opacity left is skipped whole, input fields included, before anything is
    // flushed or looked up.
    if (look.color.a == 0) continue;
    if (auto* image = dynamic_cast<const engine::Image*>(&widget)) {
      DrawImage(painter, entry, *image, look, scale);
    } else if (auto* text = dynamic_cast<const engine::Text*>(&widget)) {
      // Text bypasses the painter, so the panels queued beneath it have to be drawn first.
      painter.Flush();
      DrawText(entry, *text, look, scale);
    } else if (auto* field = dynamic_cast<const engine::InputField*>(&widget)) {
      DrawField(painter, entry, *field, pointer.focused == field, time, scale);
    } else if (entry.button == &widget && widget.object().GetComponent<engine::Image>() == nullptr) {
      // A button without a picture of its own gets the game's button look.
      DrawButton(painter, entry, look, pointer.pressed == entry.button && pointer.hovered == entry.button,
                 scale);
    }
  }
  painter.Flush();
  // The clip is renderer state and would otherwise carry over into whatever is drawn next.
  SDL_RenderSetClipRect(renderer_, nullptr);
  texts_.EndFrame();
}

// Turns the state of the button an entry belongs to into a colour and a vertical shift. The widget
// on the button's own object counts as its background and takes the tints; other widgets of the
// button, such as a label, keep their hue but still fade when it is disabled and move when it is
// pressed.
CanvasRenderer::Look CanvasRenderer::LookOf(const WidgetEntry& entry, const engine::Widget& widget,
                                            const PointerState& pointer, float scale) const {
  Look look{ToRgba(widget.color, entry.groupAlpha)};
  const engine::Button* button = entry.button;
  if (button == nullptr) return look;
  bool background = &widget.object() == &button->object();
  if (!button->interactable) {
    look.color = background ? Rgba::Mix(look.color, Rgba{150, 150, 150, look.color.a}, 0.55f) : look.color;
    look.color = look.color.WithAlpha(0.6f);
  } else if (pointer.pressed == button && pointer.hovered == button) {
    // Pressed needs the pointer still over the button, so dragging off it drops the pressed look.
    // The shift applies to background and label alike, which keeps them together.
    if (background) look.color = Shade(look.color, 0.8f);
    look.offsetY = 2 * scale;
  } else if (pointer.hovered == button && background) {
    look.color = Rgba::Mix(look.color, Rgba{255, 255, 255, look.color.a}, 0.16f);
  }
  return look;
}

// Prefers a picture and falls back to a shape in the widget's colour when none is set or the
// lookup yields no texture. A partial fill cuts the shape down; an image not marked as filled
// counts as full whatever its fillAmount.
void CanvasRenderer::DrawImage(Painter& painter, const WidgetEntry& entry, const engine::Image& image,
                               const Look& look, float scale) {
  SDL_FRect rect = Shifted(entry.rect, look.offsetY);
  float fill = image.filled ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 1.0f;
  if (fill <= 0) return;
  if (image.picture || !image.sprite.empty()) {
    if (SDL_Texture* texture = image.picture ? sprites_.Get(image.picture) : sprites_.Get(image.sprite)) {
      painter.Flush();
      DrawSprite(texture, entry, image, rect, look);
      return;
    }
  }
  float radius = image.cornerRadius * scale;
  if (image.filled && image.fillMethod == engine::Image::FillMethod::Radial) {
    // Clockwise from the top, as a clock hand sweeps.
    SDL_FPoint center{rect.x + rect.w / 2, rect.y + rect.h / 2};
    // Screen y points down, so growing angles run clockwise from the top at minus a quarter turn.
    // A fill of 0.25 sweeps from twelve to three o'clock.
    painter.Convex(Painter::Pie(center, rect.w / 2, rect.h / 2, -std::numbers::pi_v<float> / 2,
                                fill * 2 * std::numbers::pi_v<float>),
                   center, {{0, look.color}, {1, look.color}}, 0);
    return;
  }
  if (image.filled && image.fillMethod == engine::Image::FillMethod::Horizontal) rect.w *= fill;
  if (image.filled && image.fillMethod == engine::Image::FillMethod::Vertical) {
    // Vertical bars grow from the bottom: at height 100 and fill 0.25 the top moves down 75 and 25
    // remain.
    rect.y += rect.h * (1 - fill);
    rect.h *= fill;
  }
  // A bar shrunk to nothing (no points yet) is not drawn: its rounded ends would leave a sliver.
  if (rect.w <= 0 || rect.h <= 0) return;
  // Small or clearly translucent shapes get no shadow. At full opacity the shadow's alpha is 255 /
  // 4, cut to 63.
  if (radius > 0 && look.color.a > 200 && rect.w > 40 * scale && rect.h > 40 * scale) {
    // Rounded panels float a little above what is behind them.
    Rgba shadow{0, 0, 0, static_cast<Uint8>(look.color.a / 4)};
    SDL_FRect under{rect.x, rect.y + 4 * scale, rect.w, rect.h};
    painter.Convex(Painter::RoundedRect(under, radius), {under.x + under.w / 2, under.y + under.h / 2},
                   {{0, shadow}, {1, shadow}}, 10 * scale);
  }
  painter.Convex(Painter::RoundedRect(rect, radius), {rect.x + rect.w / 2, rect.y + rect.h / 2},
                 {{0, look.color}, {1, look.color}}, radius > 0 ? 1.0f : 0.0f);
}

// Draws directly with the renderer, so the caller flushes the painter first. Partial fills crop
// the source and the target by the same share, which uncovers the picture instead of squeezing it.
void CanvasRenderer::DrawSprite(SDL_Texture* texture, const WidgetEntry& entry, const engine::Image& image,
                                const SDL_FRect& rect, const Look& look) {
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  float fill = image.filled ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 1.0f;
  // A picture keeps its own colours: the widget's colour is what shows while there is none, and
  // only its opacity carries over.
  SDL_Color color{255, 255, 255, look.color.a};
  if (image.filled && image.fillMethod == engine::Image::FillMethod::Radial && fill < 1) {
    // A fan of textured triangles from the centre, clockwise from the top.
    std::vector<SDL_FPoint> pie = Painter::Pie({0.5f, 0.5f}, 0.75f, 0.75f, -std::numbers::pi_v<float> / 2,
                                               fill * 2 * std::numbers::pi_v<float>);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (SDL_FPoint uv : pie) {
      // The pie is built in texture space, with a radius of 0.75 that reaches past the corners at
      // about 0.71 from the centre. Clamping pulls its points back onto the picture's border:
      // (0.5, -0.25) becomes (0.5, 0), the middle of the top edge. The same pair then places the
      // vertex in the rectangle.
      uv = {std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)};
      vertices.push_back({{rect.x + uv.x * rect.w, rect.y + uv.y * rect.h}, color, uv});
    }
    // Each triangle shares vertex 0, so five vertices give three triangles and fewer than three
    // give none.
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i)
      indices.insert(indices.end(), {0, i, i + 1});
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    return;
  }
  SDL_Rect source{0, 0, tw, th};
  SDL_FRect target = rect;
  if (image.filled && image.fillMethod == engine::Image::FillMethod::Horizontal) {
    // At least one texel is kept, since a tiny fill would otherwise round down to an empty source.
    // A 200 wide texture at fill 0.25 gives 50.
    source.w = std::max(1, static_cast<int>(tw * fill));
    target.w *= fill;
  } else if (image.filled && image.fillMethod == engine::Image::FillMethod::Vertical) {
    source.h = std::max(1, static_cast<int>(th * fill));
    // Takes the lower part of the texture, matching the target, which keeps its bottom edge.
    source.y = th - source.h;
    target.y += target.h * (1 - fill);
    target.h *= fill;
  }
  // Both settings stay on the texture between draws, so they are set anew before each copy.
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopyExF(renderer_, texture, &source, &target, 0, nullptr, Flip(entry.flipX, entry.flipY));
}

// Builds the button from back to front: shadow, lip, face. A pressed one loses the shadow, and the
// look has already moved it down, so it seems to sink.
void CanvasRenderer::DrawButton(Painter& painter, const WidgetEntry& entry, const Look& look, bool pressed,
                                float scale) {
  SDL_FRect rect = Shifted(entry.rect, look.offsetY);
  // The corners follow the height up to a cap: at scale 1 a height of 60 gives 18, and from about
  // 73 up it stays 22.
  float radius = std::min(rect.h * 0.3f, 22 * scale);
  SDL_FPoint center{rect.x + rect.w / 2, rect.y + rect.h / 2};
  if (!pressed) {
    Rgba shadow{0, 0, 0, static_cast<Uint8>(look.color.a * 0.35f)};
    SDL_FRect under{rect.x, rect.y + 4 * scale, rect.w, rect.h};
    painter.Convex(Painter::RoundedRect(under, radius), {center.x, center.y + 4 * scale},
                   {{0, shadow}, {1, shadow}}, 6 * scale);
  }
  // A darker lip under a face lit from above.
  SDL_FRect lip{rect.x, rect.y + 3 * scale, rect.w, rect.h - 3 * scale};
  painter.Convex(Painter::RoundedRect(lip, radius), center,
                 {{0, Shade(look.color, 0.62f)}, {1, Shade(look.color, 0.62f)}});
  // The face ends 3 scaled units above the lip's bottom, and that strip is what remains visible of
  // the lip.
  SDL_FRect face{rect.x, rect.y, rect.w, rect.h - 3 * scale};
  painter.ConvexLinear(Painter::RoundedRect(face, radius), {face.x, face.y}, {face.x, face.y + face.h},
                       Rgba::Mix(look.color, Rgba{255, 255, 255, look.color.a}, 0.22f),
                       Shade(look.color, 0.9f));
}

void CanvasRenderer::DrawText(const WidgetEntry& entry, const engine::Text& text, const Look& look,
                              float scale) {
  TextCache::Align align = text.align == engine::Text::Align::Left    ? TextCache::Align::Left
                           : text.align == engine::Text::Align::Right ? TextCache::Align::Right
                                                                      : TextCache::Align::Center;
  // The font is requested at its final pixel size, so 24 at scale 1.5 asks for 36 and needs no
  // stretching.
  DrawString(text.text, Shifted(entry.rect, look.offsetY),
             static_cast<int>(std::lround(text.fontSize * scale)), text.bold, align, look.color, entry.flipX,
             entry.flipY);
}

// Copies a cached text image to the renderer at once, so shapes meant to lie below must be flushed
// beforehand. Nothing is drawn when the cache returns no image.
void CanvasRenderer::DrawString(const std::string& text, const SDL_FRect& rect, int pixelSize, bool bold,
                                TextCache::Align align, Rgba color, bool flipX, bool flipY) {
  const TextImage* image =
      texts_.Get(text, pixelSize, bold, static_cast<int>(rect.w), static_cast<int>(rect.h), align);
  if (image == nullptr) return;
  // For a 50 wide image in a rectangle at x 100 and 200 wide, left alignment gives 100; flipped
  // horizontally it becomes 250, against the right edge.
  float x = align == TextCache::Align::Left    ? rect.x
            : align == TextCache::Align::Right ? rect.x + rect.w - image->width
                                               : rect.x + (rect.w - image->width) / 2;
  // A text turned round for the far side of the device keeps its place: mirror the alignment.
  if (flipX && align != TextCache::Align::Center) x = rect.x + rect.w - (x - rect.x) - image->width;
  // Whole-pixel positions with the image's own size avoid blurring from the linear filter.
  SDL_FRect target{std::round(x), std::round(rect.y + (rect.h - image->height) / 2),
                   static_cast<float>(image->width), static_cast<float>(image->height)};
  SDL_SetTextureColorMod(image->texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(image->texture, color.a);
  SDL_RenderCopyExF(renderer_, image->texture, nullptr, &target, 0, nullptr, Flip(flipX, flipY));
}

// Draws the box as a border shape with a smaller face on top, then the text, then the caret. Focus
// thickens the border and changes its colour.
void CanvasRenderer::DrawField(Painter& painter, const WidgetEntry& entry, const engine::InputField& field,
                               bool focused, double time, float scale) {
  const SDL_FRect& rect = entry.rect;
  float alpha = entry.groupAlpha * field.color.a;
  float radius = std::min(rect.h * 0.25f, 14 * scale);
  Rgba border = focused ? Rgba{230, 160, 60, 255} : Rgba{120, 96, 70, 255};
  painter.Convex(Painter::RoundedRect(rect, radius), {rect.x + rect.w / 2, rect.y + rect.h / 2},
                 {{0, border.WithAlpha(alpha)}, {1, border.WithAlpha(alpha)}});
  float inset = (focused ? 3 : 2) * scale;
  SDL_FRect inner{rect.x + inset, rect.y + inset, rect.w - 2 * inset, rect.h - 2 * inset};
  // Taking the inset off the radius as well keeps the border even round the corners: 10 outside
  // with an inset of 3 gives 7 inside.
  painter.ConvexLinear(Painter::RoundedRect(inner, radius - inset), {inner.x, inner.y},
                       {inner.x, inner.y + inner.h}, Rgba{236, 230, 220, 255}.WithAlpha(alpha),
                       Rgba{255, 252, 246, 255}.WithAlpha(alpha));
  // The box must reach the renderer before the text, which is drawn directly.
  painter.Flush();
  float pad = 14 * scale;
  SDL_FRect textRect{inner.x + pad, inner.y, inner.w - 2 * pad, inner.h};
  int size = static_cast<int>(std::lround(std::min(inner.h * 0.55f, 40 * scale)));
  bool empty = field.text.empty();
  Rgba ink = empty ? Rgba{150, 140, 130, 255} : Rgba{40, 30, 22, 255};
  DrawString(empty ? field.placeholder : field.text, textRect, size, false, TextCache::Align::Left,
             ink.WithAlpha(alpha), false, false);
  if (focused && CaretVisible(time)) {
    // Asks with the same size and box as the string drawn above, so the width matches what is on
    // screen. With an empty field or no image the caret stands at the start, ahead of any
    // placeholder.
    const TextImage* shown = empty ? nullptr
                                   : texts_.Get(field.text, size, false, static_cast<int>(textRect.w),
                                                static_cast<int>(textRect.h), TextCache::Align::Left);
    float x = textRect.x + (shown != nullptr ? shown->width : 0) + 2 * scale;
    SDL_FRect caret{x, inner.y + inner.h * 0.2f, std::max(2 * scale, 1.0f), inner.h * 0.6f};
    // Queued after the text was drawn, so a later flush puts the caret on top.
    painter.Convex(Painter::RoundedRect(caret, 0), {caret.x, caret.y + caret.h / 2},
                   {{0, Rgba{40, 30, 22, 255}}, {1, Rgba{40, 30, 22, 255}}}, 0);
  }
}

}  // namespace tabuleiro::app::desktop
