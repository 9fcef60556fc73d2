#pragma once

#include <SDL.h>

#include "app/desktop/Letterbox.h"
#include "app/desktop/Painter.h"
#include "app/desktop/SpriteCache.h"
#include "app/desktop/TextCache.h"
#include "app/desktop/WidgetList.h"

namespace tabuleiro::engine {
class Button;
class Image;
class InputField;
class Text;
}  // namespace tabuleiro::engine

namespace tabuleiro::app::desktop {

// What the pointer is doing to the interface, for the buttons' hover and pressed looks and the
// input field's caret.
struct PointerState {
  const engine::Button* hovered = nullptr;
  const engine::Button* pressed = nullptr;
  const engine::InputField* focused = nullptr;
};

// Draws the widgets of the canvases over the world: texts, images (plain, pictures, filled),
// buttons with their hover, pressed and disabled looks, input fields, all with their opacity.
class CanvasRenderer {
 public:
  CanvasRenderer(SDL_Renderer* renderer, FontLibrary& fonts)
      : renderer_(renderer), texts_(renderer, fonts), sprites_(renderer) {}

  // `time` blinks the caret.
  void Draw(Painter& painter, const WidgetList& widgets, const Letterbox& viewport,
            const PointerState& pointer, double time);

 private:
  struct Look {
    Rgba color;
    float offsetY = 0;  // a pressed button sinks a little
  };
  Look LookOf(const WidgetEntry& entry, const engine::Widget& widget, const PointerState& pointer,
              float scale) const;
  void DrawImage(Painter& painter, const WidgetEntry& entry, const engine::Image& image, const Look& look,
                 float scale);
  void DrawSprite(SDL_Texture* texture, const WidgetEntry& entry, const engine::Image& image,
                  const SDL_FRect& rect, const Look& look);
  void DrawButton(Painter& painter, const WidgetEntry& entry, const Look& look, bool pressed, float scale);
  void DrawText(const WidgetEntry& entry, const engine::Text& text, const Look& look, float scale);
  void DrawField(Painter& painter, const WidgetEntry& entry, const engine::InputField& field, bool focused,
                 double time, float scale);
  void DrawString(const std::string& text, const SDL_FRect& rect, int pixelSize, bool bold,
                  TextCache::Align align, Rgba color, bool flipX, bool flipY);

  SDL_Renderer* renderer_;
  TextCache texts_;
  SpriteCache sprites_;
};

}  // namespace tabuleiro::app::desktop
