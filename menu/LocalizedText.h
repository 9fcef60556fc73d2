#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro {

// Marks a text of the menu with the key of its language document: the menu's language component
// rewrites every marked text below a panel when the language changes or the panel opens. `part`
// picks one line of a two-line text (its parts joined by "-"); -1 takes the whole text.
class LocalizedText : public engine::Component {
 public:
  std::string key;
  int part = -1;
  std::string prefix;  // written before the looked-up text ("1 " before "OnePlayer")
  std::string suffix;  // and after it ("s" after "Friend")
};

// Marks `text` with `key` and gives it back, so that a panel's text is made and marked at once.
inline engine::SceneObject& Localized(engine::SceneObject& text, const char* key) {
  text.AddComponent<LocalizedText>().key = key;
  return text;
}

}  // namespace tabuleiro
