#pragma once

#include <string_view>

namespace tabuleiro::engine {
class SceneObject;
class Text;
}  // namespace tabuleiro::engine

namespace tabuleiro {

// Shows or hides an interface object; a missing one is left alone.
void SetShown(engine::SceneObject* object, bool shown);
// The text widget of an interface object: the object's own Text, else the first one below it.
engine::Text* TextOf(const engine::SceneObject* object);
// The whole number TextOf(object) shows (a count label), -1 when it shows none.
int ShownCount(const engine::SceneObject* object);
// Writes `text` into TextOf(object); a missing object or widget changes nothing.
void SetText(const engine::SceneObject* object, std::string_view text);
// Writes `text` into the part `partName` below `panel` (see PanelLayout.h); for a button part it
// is the button's label.
void SetPartText(const engine::SceneObject* panel, std::string_view partName, std::string_view text);

}  // namespace tabuleiro
