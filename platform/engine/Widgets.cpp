#include "platform/engine/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"

namespace tabuleiro::engine {

namespace {

// Characters, not bytes: names and chat texts carry accented letters.
std::size_t ByteLengthOfCharacters(const std::string& text, std::size_t characters) {
  std::size_t i = 0;
  for (std::size_t count = 0; i < text.size() && count < characters; ++count) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

}  // namespace

Rect Widget::CanvasRect() const {
  // A scaled object grows what it holds: its own size, and the places and sizes of the widgets
  // below it. A negative scale only turns a text round.
  const Vec3 own = object().WorldScale();
  const Vec3 frame = object().parent() ? object().parent()->WorldScale() : Vec3{1, 1, 1};
  Rect result{rect.x * std::fabs(frame.x), rect.y * std::fabs(frame.y), rect.width * std::fabs(own.x),
              rect.height * std::fabs(own.y)};
  for (SceneObject* o = object().parent(); o; o = o->parent()) {
    if (const Widget* outer = o->GetComponent<Widget>()) {
      Rect base = outer->CanvasRect();
      result.x += base.x;
      result.y += base.y;
      break;
    }
  }
  return result;
}

float Widget::CanvasScale() const {
  return std::fabs(object().WorldScale().y);
}

float Widget::EffectiveOpacity() const {
  float opacity = color.a;
  for (SceneObject* o = &object(); o; o = o->parent())
    for (const auto& c : o->components())
      if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get())) opacity *= group->alpha;
  return opacity;
}

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  // A handler may add handlers or hide the button; this click runs the ones there now.
  std::vector<std::function<void()>> handlers = onClick;
  for (const auto& handler : handlers)
    if (handler) handler();
}

void InputField::SetText(std::string value) {
  if (characterLimit > 0) value.resize(ByteLengthOfCharacters(value, characterLimit));
  text = std::move(value);
}

void InputField::Submit() {
  std::vector<std::function<void(const std::string&)>> handlers = onEndEdit;
  for (const auto& handler : handlers)
    if (handler) handler(text);
}

float VerticalList::ContentHeight() const {
  float height = 0;
  bool first = true;
  for (const auto& child : object().children()) {
    if (!child->activeSelf()) continue;
    const Widget* item = child->GetComponent<Widget>();
    if (!item) continue;
    height += item->rect.height + (first ? 0 : spacing);
    first = false;
  }
  return height;
}

bool VerticalList::ScrollBy(float amount) {
  const float before = scrollOffset;
  scrollOffset += amount;
  Layout();
  return scrollOffset != before;
}

void VerticalList::Layout() {
  scrollOffset = std::clamp(scrollOffset, 0.0f, std::max(0.0f, ContentHeight() - rect.height));
  float y = -scrollOffset;
  for (const auto& child : object().children()) {
    if (!child->activeSelf()) continue;
    Widget* item = child->GetComponent<Widget>();
    if (!item) continue;
    item->rect.y = y;
    y += item->rect.height + spacing;
  }
}

}  // namespace tabuleiro::engine
