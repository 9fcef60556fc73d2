/*
 * Helpers that read and write the text and visibility of panel objects. Text access goes through
 * TextOf, so a missing object or widget ends in a no-op or, for ShownCount, in -1.
 */
#include "ingame/PanelParts.h"

#include <charconv>
#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro {

void SetShown(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

engine::Text* TextOf(const engine::SceneObject* object) {
  return object ? object->GetComponentInChildren<engine::Text>() : nullptr;
}

// The whole label must parse: "12" gives 12, but "12 %", " 7" and an empty label give -1.
int ShownCount(const engine::SceneObject* object) {
  const engine::Text* widget = TextOf(object);
  if (widget == nullptr) return -1;
  const std::string& s = widget->text;
  int value = -1;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() && !s.empty() ? value : -1;
}

void SetText(const engine::SceneObject* object, std::string_view text) {
  if (engine::Text* widget = TextOf(object)) widget->text = std::string(text);
}

void SetPartText(const engine::SceneObject* panel, std::string_view partName, std::string_view text) {
  if (panel) SetText(panel->FindDescendant(partName), text);
}

}  // namespace tabuleiro
