/*
 * Turns SDL input into engine clicks, taps, text edits and focus changes, and turns the engine's
 * state into a picture. Events land in HandleEvent, which updates the pointer and passes on
 * presses, releases, keys and text. Nearly every handler collects the widgets afresh, because the
 * engine may have replaced them since the last event; remembered pointers are checked against that
 * new list or a new world read. Window positions are scaled to output pixels before any hit test.
 * Clicks and taps are queued on the engine, while field edits and list scrolling are applied
 * directly.
 */
#include "app/desktop/DesktopFrontEnd.h"

#include <SDL_image.h>

#include <algorithm>

#include "core/PreferenceKeys.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app::desktop {

namespace {

// Removes one whole UTF-8 character, not one byte. For "é" (bytes C3 A9) the loop drops A9, sees
// the continuation pattern 10xxxxxx and goes on, then drops C3 and stops. An empty string is left
// as it is.
void EraseLastCharacter(std::string& text) {
  // Back over UTF-8 continuation bytes to the start of the last character.
  while (!text.empty()) {
    unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((last & 0xC0) != 0x80) break;
  }
}

}  // namespace

DesktopFrontEnd::DesktopFrontEnd(engine::Engine& engine, SDL_Renderer* renderer, SDL_Window* window,
                                 Settings settings)
    : engine_(engine),
      renderer_(renderer),
      window_(window),
      painter_(renderer),
      world_(renderer, settings.synchronousBoard),
      canvas_(renderer, fonts_) {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (!fonts_.available()) engine_.log().Write("No font found: the interface's texts are not drawn");
  if (settings.sound) sound_ = std::make_unique<SoundPlayer>(engine_);
  if (window_ != nullptr) {
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  }
  // Sets the viewport and the engine's screen size before the first frame or event needs them.
  Refresh();
  // The callback holds this object's address, so the destructor has to clear it.
  engine_.screen().capture = [this](const std::string& path) { return SavePng(path); };
}

DesktopFrontEnd::~DesktopFrontEnd() {
  engine_.screen().capture = nullptr;
  sound_.reset();
  if (arrow_ != nullptr) SDL_FreeCursor(arrow_);
  if (hand_ != nullptr) SDL_FreeCursor(hand_);
}

// Brings the viewport, the pixel ratio and the engine's screen size in line with the present
// output. On a high-DPI screen a 1440-wide window with a 2880-pixel output gives a ratio of 2, so
// a click at x 100 lands on output x 200. Without a window, or with one of zero width, the ratio
// stays 1.
void DesktopFrontEnd::Refresh() {
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  viewport_ = Letterbox(outputWidth, outputHeight);
  pixelRatio_ = 1;
  if (window_ != nullptr) {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (windowWidth > 0) pixelRatio_ = static_cast<float>(outputWidth) / windowWidth;
  }
  // The game sees the 16:9 area it is drawn in.
  engine_.screen().width = static_cast<int>(viewport_.width());
  engine_.screen().height = static_cast<int>(viewport_.height());
}

WorldView DesktopFrontEnd::ReadWorld() const {
  const engine::Camera* camera = nullptr;
  engine_.ForEachObject([&](engine::SceneObject& object) {
    // The first active object that has a camera wins; the visit goes on but later cameras are
    // ignored.
    if (camera == nullptr && object.activeInHierarchy()) camera = object.GetComponent<engine::Camera>();
  });
  return WorldView::Read(engine_, WorldProjection::Of(camera, viewport_));
}

SDL_FPoint DesktopFrontEnd::ToOutput(float windowX, float windowY) const {
  return {windowX * pixelRatio_, windowY * pixelRatio_};
}

void DesktopFrontEnd::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      pointer_ = ToOutput(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        pointer_ = ToOutput(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        Press(pointer_);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        pointer_ = ToOutput(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        Release(pointer_);
      }
      break;
    case SDL_MOUSEWHEEL:
      Scroll(pointer_, event.wheel.preciseY);
      break;
    case SDL_KEYDOWN:
      KeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      Type(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.QueueFocus(true);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.QueueFocus(false);
      // Moves the pointer far off the picture so that nothing stays highlighted after the mouse
      // has left.
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointer_ = {-1e6f, -1e6f};
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Refresh();
      break;
    default:
      break;
  }
}

// Remembers what the left button went down on; nothing is clicked until Release finds the same
// thing under the pointer. Pressing outside the focused field also takes the focus from it.
void DesktopFrontEnd::Press(SDL_FPoint point) {
  Refresh();
  WidgetList widgets = WidgetList::Collect(engine_, viewport_);
  WidgetHit hit = widgets.HitAt(point.x, point.y);
  pressedButton_ = hit.button;
  pressedPit_ = nullptr;
  // Text input is switched only when the focus changes, so pressing the focused field again leaves
  // it running.
  if (hit.field != focused_) {
    focused_ = hit.field;
    if (focused_ != nullptr)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  // A widget that blocks the point keeps the press from reaching the pit behind it.
  if (!hit.blocked) {
    WorldView world = ReadWorld();
    if (const WorldView::Pit* pit = world.PitAt({point.x, point.y})) pressedPit_ = pit->object;
  }
}

void DesktopFrontEnd::Release(SDL_FPoint point) {
  Refresh();
  WidgetList widgets = WidgetList::Collect(engine_, viewport_);
  WidgetHit hit = widgets.HitAt(point.x, point.y);
  // A click or a tap is a press and a release on the same thing.
  if (hit.button != nullptr && hit.button == pressedButton_ && hit.button->interactable) {
    engine_.QueueClick(*hit.button);
  } else if (pressedPit_ != nullptr && !hit.blocked) {
    WorldView world = ReadWorld();
    const WorldView::Pit* pit = world.PitAt({point.x, point.y});
    // The tap goes to the pit object just read from the world; the remembered address serves only
    // for the comparison.
    if (pit != nullptr && pit->object == pressedPit_) engine_.QueueTap(*pit->object);
  }
  pressedButton_ = nullptr;
  pressedPit_ = nullptr;
}

void DesktopFrontEnd::Scroll(SDL_FPoint point, float amount) {
  WidgetList widgets = WidgetList::Collect(engine_, viewport_);
  // Goes backward through the entries, so where lists overlap the last one collected scrolls, and
  // only that one.
  for (auto it = widgets.entries().rbegin(); it != widgets.entries().rend(); ++it) {
    auto* list = dynamic_cast<engine::VerticalList*>(it->widget);
    if (list == nullptr || !SDL_PointInFRect(&point, &it->rect)) continue;
    // SDL reports a wheel turn away from the user as positive, so one notch up becomes
    // ScrollBy(-60).
    list->ScrollBy(-amount * 60);
    return;
  }
}

// A focused field takes every key, so Escape there leaves the field instead of pausing, and F11
// does nothing. Printable characters arrive separately through Type.
void DesktopFrontEnd::KeyDown(const SDL_KeyboardEvent& key) {
  WidgetList widgets = WidgetList::Collect(engine_, viewport_);
  if (focused_ != nullptr && !widgets.Contains(focused_)) focused_ = nullptr;
  if (focused_ != nullptr) {
    if (key.keysym.sym == SDLK_BACKSPACE) {
      std::string text = focused_->text;
      EraseLastCharacter(text);
      focused_->SetText(text);
    } else if (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) {
      focused_->Submit();
      focused_ = nullptr;
      SDL_StopTextInput();
    } else if (key.keysym.sym == SDLK_ESCAPE) {
      focused_ = nullptr;
      SDL_StopTextInput();
    }
    return;
  }
  // Ignoring repeats keeps a held key from toggling over and over; Backspace above does repeat.
  if (key.keysym.sym == SDLK_ESCAPE && key.repeat == 0) PauseOrResume();
  if (key.keysym.sym == SDLK_F11 && key.repeat == 0 && window_ != nullptr) {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Refresh();
  }
}

// Appends SDL's UTF-8 text to the end of the focused field, provided that field is still among the
// widgets.
void DesktopFrontEnd::Type(const char* text) {
  WidgetList widgets = WidgetList::Collect(engine_, viewport_);
  if (focused_ == nullptr || !widgets.Contains(focused_)) return;
  focused_->SetText(focused_->text + text);
}

// Queues a click on the button PauseControl picks, so the key takes the same route as the mouse.
void DesktopFrontEnd::PauseOrResume() {
  engine::Button* target = WidgetList::Collect(engine_, viewport_).PauseControl();
  if (target != nullptr && target->interactable) engine_.QueueClick(*target);
}

void DesktopFrontEnd::Frame(double dt) {
  // Negative times become 0 and long ones are cut: a stall of 0.5 s advances the engine by 0.1 s.
  engine_.Step(std::clamp(dt, 0.0, kMaxFrameTime));
  if (sound_) sound_->Update();
}

bool DesktopFrontEnd::Highlightable(const WorldView::Pit& pit) const {
  // Only pits the player may touch light up: the near row, and the far row when two share the
  // device or in Nuvi.
  if (pit.row == 0) return true;
  if (engine_.services().preferences == nullptr) return false;
  const preferences::Preferences& prefs = *engine_.services().preferences;
  return prefs.GetInt(keys::kNumPlayer) == 1 || prefs.GetInt(keys::kTipoJogo) == 2;
}

void DesktopFrontEnd::UpdateCursor(bool overTarget) {
  // Calls SDL only when the shape has to change, not on every frame.
  if (window_ == nullptr || overTarget == handCursor_) return;
  handCursor_ = overTarget;
  SDL_SetCursor(overTarget ? hand_ : arrow_);
}

void DesktopFrontEnd::Render() {
  // Must come first, since both the world and the widgets are laid out with the viewport it sets.
  Refresh();
  WorldView world = ReadWorld();
  WidgetList widgets = WidgetList::Collect(engine_, viewport_);
  if (focused_ != nullptr && !widgets.Contains(focused_)) focused_ = nullptr;

  WidgetHit hit = widgets.HitAt(pointer_.x, pointer_.y);
  const WorldView::Pit* hoveredPit = hit.blocked ? nullptr : world.PitAt({pointer_.x, pointer_.y});
  if (hoveredPit != nullptr && !Highlightable(*hoveredPit)) hoveredPit = nullptr;
  PointerState state;
  state.hovered = hit.button != nullptr && hit.button->interactable ? hit.button : nullptr;
  // The pressed button may have gone since the press, so it counts only if the new list contains
  // it.
  state.pressed = widgets.Contains(pressedButton_) ? pressedButton_ : nullptr;
  state.focused = focused_;
  UpdateCursor(state.hovered != nullptr || hoveredPit != nullptr);

  double time = engine_.time().realtime;
  // The world goes first so that the widgets lie over it.
  world_.Draw(painter_, world, viewport_, hoveredPit, time);
  canvas_.Draw(painter_, widgets, viewport_, state, time);
}

bool DesktopFrontEnd::SavePng(const std::string& path) {
  // Draws afresh because the renderer's contents are not dependable once a frame has been
  // presented; the pixels are read back before any present.
  Render();
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return false;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) !=
      0) {
    return false;
  }
  return IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

// Fractions are cut off, as SDL mouse events carry whole window coordinates: 100.7 becomes 100.
SDL_Event DesktopFrontEnd::MouseEvent(Uint32 type, SDL_FPoint at) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = static_cast<Sint32>(at.x);
    event.motion.y = static_cast<Sint32>(at.y);
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(at.x);
    event.button.y = static_cast<Sint32>(at.y);
  }
  return event;
}

// The press must precede the release, because Release compares its target with what Press stored.
void DesktopFrontEnd::ClickAt(SDL_FPoint at) {
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
    HandleEvent(MouseEvent(type, at));
}

// Undoes ToOutput by dividing by the pixel ratio, so the result can be passed to ClickAt. Pits are
// searched first and win over a widget of the same name; an unknown name gives nullopt.
std::optional<SDL_FPoint> DesktopFrontEnd::WindowPointOf(std::string_view objectName) {
  Refresh();
  auto toWindow = [&](float x, float y) { return SDL_FPoint{x / pixelRatio_, y / pixelRatio_}; };
  WorldView world = ReadWorld();
  for (const WorldView::Pit& pit : world.pits) {
    if (pit.object->name() == objectName) return toWindow(pit.center.x, pit.center.y);
  }
  WidgetList widgets = WidgetList::Collect(engine_, viewport_);
  for (const WidgetEntry& entry : widgets.entries()) {
    if (entry.widget->object().name() == objectName) {
      return toWindow(entry.rect.x + entry.rect.w / 2, entry.rect.y + entry.rect.h / 2);
    }
  }
  return std::nullopt;
}

}  // namespace tabuleiro::app::desktop
