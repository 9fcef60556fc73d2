#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/desktop/CanvasRenderer.h"
#include "app/desktop/FontLibrary.h"
#include "app/desktop/Letterbox.h"
#include "app/desktop/Painter.h"
#include "app/desktop/SoundPlayer.h"
#include "app/desktop/WidgetList.h"
#include "app/desktop/WorldRenderer.h"
#include "app/desktop/WorldView.h"

namespace tabuleiro::engine {
class Engine;
class Button;
class InputField;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro::app::desktop {

// The desktop front end, one step at a time: SDL events in, engine frames, a picture out. The
// window loop and the offscreen tests drive the same object.
class DesktopFrontEnd {
 public:
  struct Settings {
    bool synchronousBoard = false;  // paint the board picture at once (screenshots, tests)
    bool sound = true;
  };
  static constexpr double kMaxFrameTime = 0.1;  // longer frames (a stall, a debugger) are cut

  // `window` may be nullptr when drawing into a surface; the renderer must outlive this object.
  DesktopFrontEnd(engine::Engine& engine, SDL_Renderer* renderer, SDL_Window* window, Settings settings);
  ~DesktopFrontEnd();
  DesktopFrontEnd(const DesktopFrontEnd&) = delete;
  DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

  void HandleEvent(const SDL_Event& event);
  // Steps the engine by `dt` seconds (at most kMaxFrameTime) and plays its sounds.
  void Frame(double dt);
  // Draws the current state into the renderer (the caller presents it).
  void Render();
  // Renders and writes the picture to a PNG file.
  bool SavePng(const std::string& path);

  // A mouse event at a point in window coordinates (motion, or a left button down or up).
  static SDL_Event MouseEvent(Uint32 type, SDL_FPoint at);
  // Moves the mouse to `at` and clicks there, through HandleEvent.
  void ClickAt(SDL_FPoint at);

  // Where a shown object is in window coordinates: a pit's centre, a widget's middle.
  std::optional<SDL_FPoint> WindowPointOf(std::string_view objectName);
  SoundPlayer* sound() { return sound_.get(); }
  const Letterbox& viewport() const { return viewport_; }

 private:
  void Refresh();
  WorldView ReadWorld() const;
  SDL_FPoint ToOutput(float windowX, float windowY) const;
  void Press(SDL_FPoint point);
  void Release(SDL_FPoint point);
  void Scroll(SDL_FPoint point, float amount);
  void KeyDown(const SDL_KeyboardEvent& key);
  void Type(const char* text);
  void PauseOrResume();
  bool Highlightable(const WorldView::Pit& pit) const;
  void UpdateCursor(bool overTarget);

  engine::Engine& engine_;
  SDL_Renderer* renderer_;
  SDL_Window* window_;
  FontLibrary fonts_;
  Painter painter_;
  WorldRenderer world_;
  CanvasRenderer canvas_;
  std::unique_ptr<SoundPlayer> sound_;
  Letterbox viewport_;
  float pixelRatio_ = 1;  // output pixels per window coordinate (high-DPI screens)

  SDL_FPoint pointer_{-1e6f, -1e6f};  // output pixels
  // Compared by address with what is under the pointer now, never followed: the objects they
  // pointed at may be gone.
  const engine::Button* pressedButton_ = nullptr;
  const engine::SceneObject* pressedPit_ = nullptr;
  engine::InputField* focused_ = nullptr;
  PointerState drawnState_;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool handCursor_ = false;
};

}  // namespace tabuleiro::app::desktop
