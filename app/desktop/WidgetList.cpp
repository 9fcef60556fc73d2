/*
 * Flattens the shown widget tree into one back-to-front list and answers questions about taps and
 * buttons from it. Collect finds the outermost canvases, sorts them and lets a Collector walk each
 * one, handing group alpha, tap blocking, the owning button and the list clip down the tree. HitAt
 * reads the list from its end, so the widget drawn last is asked first, and the Escape lookup
 * builds on that. Entries hold plain pointers into the scene, so a list must not be used once
 * those widgets are gone.
 */
#include "app/desktop/WidgetList.h"

#include <algorithm>
#include <cctype>

#include "ingame/PanelLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::app::desktop {

namespace {

struct Inherited {
  float groupAlpha = 1;
  bool receivesTaps = true;
  engine::Button* button = nullptr;
  bool clipped = false;
  SDL_Rect clip{};
};

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect result{};
  // An empty clip contains no point, so HitAt finds nothing in a part that is scrolled fully out
  // of an outer list.
  if (!SDL_IntersectRect(&a, &b, &result)) result = {a.x, a.y, 0, 0};
  return result;
}

class Collector {
 public:
  Collector(const Letterbox& viewport, std::vector<WidgetEntry>& out) : viewport_(viewport), out_(out) {}

  // `state` is a copy, so changes made here reach the children but not the siblings. Groups and
  // buttons are read in a first pass so that they count for widgets on the same object, whatever
  // the component order.
  void Visit(engine::SceneObject& object, Inherited state) {
    if (!object.activeSelf()) return;
    for (const auto& component : object.components()) {
      if (auto* group = dynamic_cast<engine::CanvasGroup*>(component.get())) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25. A group that lets taps through turns
        // them off for its whole subtree, and no deeper group can turn them on again.
        state.groupAlpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        state.receivesTaps = state.receivesTaps && group->blocksTaps;
      }
      // The nearest button wins; an inner one replaces the outer one for its own subtree.
      if (auto* button = dynamic_cast<engine::Button*>(component.get())) state.button = button;
    }
    engine::Vec3 scale = object.WorldScale();
    SDL_Rect listClip{};
    bool isList = false;
    for (const auto& component : object.components()) {
      auto* widget = dynamic_cast<engine::Widget*>(component.get());
      if (widget == nullptr || !widget->enabled()) continue;
      engine::Rect r = widget->CanvasRect();
      WidgetEntry entry;
      entry.widget = widget;
      entry.rect = {viewport_.ToOutputX(r.x), viewport_.ToOutputY(r.y), r.width * viewport_.scale(),
                    r.height * viewport_.scale()};
      entry.groupAlpha = state.groupAlpha;
      // A nearly invisible widget stays in the list but takes no taps.
      entry.receivesTaps = state.receivesTaps && state.groupAlpha > 0.01f;
      entry.button = state.button;
      entry.clipped = state.clipped;
      entry.clip = state.clip;
      entry.flipX = scale.x < 0;
      entry.flipY = scale.y < 0;
      entry.scale = widget->CanvasScale();
      out_.push_back(entry);
      if (dynamic_cast<engine::VerticalList*>(widget) != nullptr) {
        isList = true;
        // The position is cut to whole pixels and the size is rounded: a width of 99.6 becomes
        // 100.
        listClip = {static_cast<int>(entry.rect.x), static_cast<int>(entry.rect.y),
                    static_cast<int>(entry.rect.w + 0.5f), static_cast<int>(entry.rect.h + 0.5f)};
      }
    }
    // Set only after the widget pass, so the list's own widgets keep the outer clip and just the
    // children are cut. A list inside a list shows only where both areas overlap.
    if (isList) {
      state.clip = state.clipped ? Intersect(state.clip, listClip) : listClip;
      state.clipped = true;
    }
    for (const auto& child : object.children()) Visit(*child, state);
  }

 private:
  const Letterbox& viewport_;
  std::vector<WidgetEntry>& out_;
};

// A canvas with its sort order and what the groups above it contributed, which Visit takes as its
// starting state.
struct CanvasRoot {
  engine::SceneObject* object;
  int sortOrder;
  Inherited state;
};

// The outermost canvases under shown objects, with the groups above them.
void FindCanvases(engine::SceneObject& object, Inherited state, std::vector<CanvasRoot>& out) {
  // A hidden object drops its whole subtree. The search also ends at the first canvas on a branch,
  // so a canvas nested in another is walked by Visit in scene order and its own sort order is not
  // used.
  if (!object.activeSelf()) return;
  if (auto* canvas = object.GetComponent<engine::Canvas>()) {
    out.push_back({&object, canvas->sortOrder, state});  // its own groups are counted by the Collector
    return;
  }
  for (const auto& component : object.components()) {
    if (auto* group = dynamic_cast<engine::CanvasGroup*>(component.get())) {
      state.groupAlpha *= std::clamp(group->alpha, 0.0f, 1.0f);
      state.receivesTaps = state.receivesTaps && group->blocksTaps;
    }
  }
  for (const auto& child : object.children()) FindCanvases(*child, state, out);
}

}  // namespace

WidgetList WidgetList::Collect(const engine::Engine& engine, const Letterbox& viewport) {
  std::vector<CanvasRoot> canvases;
  for (engine::SceneObject* root : engine.RootObjects()) FindCanvases(*root, {}, canvases);
  // The sort has to be stable: canvases with equal sort orders keep their scene order, which
  // decides what lies on top.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const auto& a, const auto& b) { return a.sortOrder < b.sortOrder; });
  WidgetList list;
  Collector collector(viewport, list.entries_);
  for (const CanvasRoot& canvas : canvases) collector.Visit(*canvas.object, canvas.state);
  return list;
}

WidgetHit WidgetList::HitAt(float x, float y) const {
  SDL_FPoint point{x, y};
  // Entries that cannot take the tap are skipped and the search goes on below them. The button
  // test comes before the others, so a label or picture inside a button counts as that button.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    const WidgetEntry& entry = *it;
    if (!entry.receivesTaps || !SDL_PointInFRect(&point, &entry.rect)) continue;
    if (entry.clipped) {
      SDL_Point p{static_cast<int>(x), static_cast<int>(y)};
      if (!SDL_PointInRect(&p, &entry.clip)) continue;
    }
    if (entry.button != nullptr) return {entry.button, nullptr, true, entry.widget};
    if (auto* field = dynamic_cast<engine::InputField*>(entry.widget))
      return {nullptr, field, true, entry.widget};
    // Panels stop taps; texts (such as the counts over the pits) let them through.
    if (dynamic_cast<engine::Image*>(entry.widget) != nullptr &&
        entry.widget->color.a * entry.groupAlpha > 0.01f) {
      return {nullptr, nullptr, true, entry.widget};
    }
  }
  return {};
}

// True also when just a child of the button is listed. The pointer is compared but not followed.
bool WidgetList::Contains(const engine::Button* button) const {
  return button != nullptr && std::any_of(entries_.begin(), entries_.end(),
                                          [&](const WidgetEntry& e) { return e.button == button; });
}

bool WidgetList::Contains(const engine::InputField* field) const {
  return field != nullptr && std::any_of(entries_.begin(), entries_.end(),
                                         [&](const WidgetEntry& e) { return e.widget == field; });
}

engine::Button* WidgetList::ButtonNamed(std::string_view name) const {
  for (const WidgetEntry& entry : entries_) {
    // The widget must be the button itself, or a label inside it would match too. With equal names
    // the one drawn first is returned, even if something covers it.
    if (entry.button != nullptr && entry.widget == entry.button && entry.button->object().name() == name) {
      return entry.button;
    }
  }
  return nullptr;
}

}  // namespace tabuleiro::app::desktop

namespace tabuleiro::app::desktop {

namespace {

bool ContainsNoCase(std::string_view text, std::string_view word) {
  // tolower needs a value in the unsigned char range; a negative char would be undefined
  // behaviour.
  auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                        [&](char a, char b) { return lower(a) == lower(b); });
  return it != text.end();
}

}  // namespace

engine::Button* WidgetList::ReachableButtonNamed(std::string_view name) const {
  for (const WidgetEntry& entry : entries_) {
    if (entry.button == nullptr || entry.widget != entry.button || entry.button->object().name() != name)
      continue;
    // Hit-testing the middle rejects a button that is covered, clipped away there or closed to
    // taps; the loop then tries the next one of that name.
    if (HitAt(entry.rect.x + entry.rect.w / 2, entry.rect.y + entry.rect.h / 2).button == entry.button)
      return entry.button;
  }
  return nullptr;
}

// The order of the steps is the priority. The resume button is taken even when covered, while the
// close and menu buttons must be reachable at their middle.
engine::Button* WidgetList::PauseControl() const {
  if (engine::Button* close = ReachableButtonNamed(panel::kButtonClose)) return close;
  if (engine::Button* resume = ButtonNamed(panel::kButtonResume)) return resume;
  for (const WidgetEntry& entry : entries_) {
    if (entry.button != nullptr && entry.widget == entry.button && entry.receivesTaps &&
        ContainsNoCase(entry.button->object().name(), "pause")) {
      return entry.button;
    }
  }
  // In the menu: one step back, or out of the open menu, when nothing is shown over it.
  for (std::string_view name : {"ButtonBack", "ButtonCloseMenu"}) {
    // A back button that is not interactable is passed over, so the menu's close button gets its
    // turn.
    engine::Button* button = ReachableButtonNamed(name);
    if (button != nullptr && button->interactable) return button;
  }
  return nullptr;
}

}  // namespace tabuleiro::app::desktop
