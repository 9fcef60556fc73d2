#pragma once

#include <SDL.h>

#include <string_view>
#include <vector>

#include "app/desktop/Letterbox.h"

namespace tabuleiro::engine {
class Engine;
class Widget;
class Button;
class InputField;
}  // namespace tabuleiro::engine

namespace tabuleiro::app::desktop {

// The shown widgets of every canvas in the order they are drawn (canvases by sort order, then
// scene order; later on top), with what drawing and hit-testing need.
struct WidgetEntry {
  engine::Widget* widget = nullptr;
  SDL_FRect rect{};                  // output pixels
  float groupAlpha = 1;              // product of the CanvasGroups above
  bool receivesTaps = true;          // no CanvasGroup above lets taps through, and it is visible
  engine::Button* button = nullptr;  // the button it belongs to (itself or an ancestor's)
  bool clipped = false;              // inside a vertical list, cut to `clip`
  SDL_Rect clip{};
  bool flipX = false, flipY = false;  // mirrored by a negative scale (a text read from the far side)
  float scale = 1;                    // grown by its objects' scale: texts and corners grow with it
};

// What lies under a point of the interface.
struct WidgetHit {
  engine::Button* button = nullptr;        // a button to press (interactable or not)
  engine::InputField* field = nullptr;     // an input field to type into
  bool blocked = false;                    // a visible panel: nothing below gets the tap
  const engine::Widget* widget = nullptr;  // the widget that takes or stops the tap
};

class WidgetList {
 public:
  static WidgetList Collect(const engine::Engine& engine, const Letterbox& viewport);

  const std::vector<WidgetEntry>& entries() const { return entries_; }
  WidgetHit HitAt(float x, float y) const;
  bool Contains(const engine::Button* button) const;
  bool Contains(const engine::InputField* field) const;
  // A shown button by its object's name, nullptr when none.
  engine::Button* ButtonNamed(std::string_view name) const;
  // What the Escape key presses: the close control of the question on top while one is shown,
  // else the pause menu's resume button while it is shown, otherwise the shown pause control (a
  // button with "pause" in its name); in the menu, the header's back button, else its close
  // button, when no panel lies over them; nullptr when none is there.
  engine::Button* PauseControl() const;

 private:
  // A shown button by its name that a pointer at its middle would reach (nothing lies over it).
  engine::Button* ReachableButtonNamed(std::string_view name) const;

  std::vector<WidgetEntry> entries_;
};

}  // namespace tabuleiro::app::desktop
