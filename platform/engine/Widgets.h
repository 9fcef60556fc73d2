#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

// A rectangle of the 1920 x 1080 reference canvas, top-left origin, y downwards.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The root of an interface: widgets below it are drawn over the world, in scene order (later on
// top); higher sortOrder canvases on top of lower ones.
class Canvas : public Component {
 public:
  int sortOrder = 0;
};

// Base of all interface widgets. `rect` is relative to the nearest ancestor widget's rectangle
// (the canvas itself when there is none). The scale of the objects holding a widget grows it
// (rectangle, text and corners) and what lies below it, as the layout does for a taller screen.
class Widget : public Component {
 public:
  Rect rect;
  Color color;
  Rect CanvasRect() const;    // in canvas coordinates
  float CanvasScale() const;  // how much its objects' scale grows it when drawn
  // Colour alpha times the alpha of every CanvasGroup above.
  float EffectiveOpacity() const;
};

// Fades a whole subtree (the loading overlay, panels that fade in).
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool blocksTaps = true;
};

class Text : public Widget {
 public:
  enum class Align { Left, Center, Right };
  std::string text;
  float fontSize = 36;  // canvas pixels
  bool bold = false;
  Align align = Align::Center;
};

class Image : public Widget {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial };
  std::string sprite;  // resource name under assets/, or empty for a plain coloured rectangle
  // A picture's own bytes (PNG or JPEG), one fetched at run time; drawn instead of the sprite.
  std::shared_ptr<const std::string> picture;
  bool filled = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;  // 0..1, used when filled; values outside are clamped when drawn
  float cornerRadius = 0;
};

class Button : public Widget {
 public:
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  void AddListener(std::function<void()> handler) { onClick.push_back(std::move(handler)); }
  // Runs the handlers when interactable and shown (the engine calls this for queued clicks).
  void Click();
};

class InputField : public Widget {
 public:
  std::string text;
  std::string placeholder;
  std::size_t characterLimit = 0;  // 0: no limit
  std::vector<std::function<void(const std::string&)>> onEndEdit;
  void SetText(std::string value);  // keeps characterLimit
  void Submit();
};

// Lays its shown child widgets out from top to bottom, `spacing` apart, scrolled up by
// `scrollOffset`; what lies outside its rectangle is cut off. The offset never runs past the end.
class VerticalList : public Widget {
 public:
  float spacing = 8;
  float scrollOffset = 0;
  void Layout();
  // Moves the children up by `amount` (down when negative) as far as they go; false when they
  // could not move.
  bool ScrollBy(float amount);

 private:
  float ContentHeight() const;
};

}  // namespace tabuleiro::engine
