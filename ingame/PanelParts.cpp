#include "ingame/PanelParts.h"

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

void SetText(const engine::SceneObject* object, std::string_view text) {
  if (engine::Text* widget = TextOf(object)) widget->text = std::string(text);
}

void SetPartText(const engine::SceneObject* panel, std::string_view partName, std::string_view text) {
  if (panel) SetText(panel->FindDescendant(partName), text);
}

}  // namespace tabuleiro
