#include "app/scene/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "ingame/CameraAnimation.h"
#include "ingame/MoveMarks.h"
#include "ingame/PanelAnimation.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro::scene {

namespace {

constexpr float kBuiltWidth = 1920, kBuiltHeight = 1080;
constexpr float kMostGrowth = 2;
// A grown panel leaves this much of the canvas free around it.
constexpr float kPanelMargin = 0.06f;

bool Among(const std::vector<engine::SceneObject*>& objects, const engine::SceneObject& object) {
  return std::find(objects.begin(), objects.end(), &object) != objects.end();
}

bool Covers(const engine::Rect& rect) {
  return rect.y <= 0 && rect.height >= kBuiltHeight;
}

// Every widget below `object` that no other widget holds (its rectangle is on the canvas itself),
// and the widgets a covering one holds.
template <typename Built>
void CollectTopLevel(engine::SceneObject& object, std::vector<Built>& out, bool onCover) {
  for (const auto& child : object.children()) {
    // A button's look and its hit area are two widgets on one object.
    bool widgets = false, covers = false;
    for (const auto& component : child->components()) {
      if (auto* widget = dynamic_cast<engine::Widget*>(component.get())) {
        out.push_back({widget, widget->rect, onCover});
        widgets = true;
        covers = covers || Covers(widget->rect);
      }
    }
    if (!widgets) {
      CollectTopLevel(*child, out, onCover);
    } else if (!onCover && covers) {
      CollectTopLevel(*child, out, true);
    }
  }
}

bool Below(const engine::SceneObject& object, const std::vector<engine::SceneObject*>& holders) {
  for (const engine::SceneObject* o = &object; o; o = o->parent())
    if (Among(holders, *o)) return true;
  return false;
}

}  // namespace

float ScreenLayout::CanvasHeight(engine::Engine& engine) {
  const auto& screen = engine.screen();
  if (screen.width <= 0 || screen.height <= 0) return kBuiltHeight;
  return std::max(kBuiltHeight,
                  kBuiltWidth * static_cast<float>(screen.height) / static_cast<float>(screen.width));
}

float ScreenLayout::Growth(float height) {
  return std::clamp(height / kBuiltHeight, 1.0f, kMostGrowth);
}

void ScreenLayout::Update() {
  const float height = CanvasHeight(engine());
  if (built_.empty()) {
    CollectTopLevel(object(), built_, false);
    if (marks) pitRects_ = marks->pitRects;
  }
  if (std::fabs(height - laidOut_) > 0.5f) LayOut(height);
  KeepCameraWidth();
}

void ScreenLayout::LayOut(float height) {
  laidOut_ = height;
  const float margin = (height - kBuiltHeight) / 2;  // added above and below the built layout
  for (const Built& built : built_) {
    const engine::Rect& rect = built.rect;
    engine::Rect placed = rect;
    const engine::SceneObject& object = built.widget->object();
    if (built.onCover) {
      placed.y = rect.y + margin;  // on a cover that now starts at the top edge
    } else if (Covers(rect)) {
      placed.height = height;
    } else if (Below(object, topStrips)) {
      placed.height = rect.height + margin;
    } else if (Below(object, bottomStrips)) {
      placed.y = rect.y + margin;
      placed.height = rect.height + margin;
    } else {
      placed.y = rect.y + margin;
      if (Below(object, towardTop)) placed.y -= margin / 2;
      if (Below(object, towardBottom)) placed.y += margin / 2;
    }
    if (built.onCover && growPanels && rect.width < kBuiltWidth) {
      const float fits =
          std::min((1 - kPanelMargin) * kBuiltWidth / rect.width, (1 - kPanelMargin) * height / rect.height);
      Grow(built, placed, std::max(1.0f, std::min(Growth(height), fits)), rect.x + rect.width / 2);
    } else if (Among(growing, object)) {
      Grow(built, placed, Growth(height), rect.x + rect.width / 2 < kBuiltWidth / 2 ? 0 : kBuiltWidth);
    }
    if (built.onCover) {
      // A panel that slides in and out rests at its new place.
      engine::SceneObject* cover = object.parent();
      if (auto* slide = cover ? cover->GetComponent<PanelAnimation>() : nullptr;
          slide && slide->target == built.widget)
        slide->MoveRest(placed.y);
    }
    built.widget->rect = placed;
  }
  if (marks) {
    marks->pitRects = pitRects_;
    for (engine::Rect& pit : marks->pitRects) pit.y += margin;
  }
}

// Grows the widget by `growth` (the scale of its object, so its texts and parts grow with it),
// keeping its middle height and the point `anchorX` of its line in place.
void ScreenLayout::Grow(const Built& built, engine::Rect& placed, float growth, float anchorX) {
  engine::SceneObject& object = built.widget->object();
  object.localScale = {growth, growth, 1};
  placed.x = anchorX + (placed.x - anchorX) * growth;
  const float middle = placed.y + placed.height / 2;
  placed.y = middle - placed.height * growth / 2;
}

void ScreenLayout::KeepCameraWidth() {
  engine::Camera* view = camera ? camera->object().GetComponent<engine::Camera>() : nullptr;
  if (!view) return;
  const auto& screen = engine().screen();
  const float aspect =
      screen.width > 0 ? static_cast<float>(screen.height) / static_cast<float>(screen.width) : 0.5625f;
  const float previous = aspect_;
  const bool zooming = camera->IsRunning("AnimationCam");
  zoomSeen_ = zoomSeen_ || zooming;
  const bool changed = aspect_ > 0 && std::fabs(aspect - aspect_) > 1e-4f;
  aspect_ = aspect;
  if (!changed && !(reshapedInZoom_ && zoomSeen_ && !zooming)) return;
  if (zoomSeen_ && !zooming) {
    // The view rests where the opening zoom ends for this shape.
    camera->DefineOrtographicSizeEnd();
    view->orthographicSize = camera->sizeEnd;
    reshapedInZoom_ = false;
  } else {
    // The camera's size is its half-height: for the same width it grows with the screen's height.
    view->orthographicSize *= aspect / previous;
    reshapedInZoom_ = true;  // the zoom still heads for the old shape's end
  }
}

}  // namespace tabuleiro::scene
