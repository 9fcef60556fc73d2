/*
 * Shows the one bubble that matches the stored language and hides the other three.
 */
#include "ingame/BubbleLanguage.h"

#include <string>

#include "core/PreferenceKeys.h"
#include "ingame/PanelParts.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

void BubbleLanguage::Awake() {
  // The order must match itemsBubble, as one index serves both. An unlisted name changes nothing
  // and leaves the items as they were.
  static constexpr const char* kLanguages[] = {"English", "Portugues", "Francais", "Kriolu"};
  const std::string language = engine().preferences().GetString(keys::kIdLanguage);
  for (std::size_t i = 0; i < itemsBubble.size(); ++i) {
    if (language != kLanguages[i]) continue;
    for (std::size_t k = 0; k < itemsBubble.size(); ++k) SetShown(itemsBubble[k], k == i);
    return;
  }
}

}  // namespace tabuleiro
