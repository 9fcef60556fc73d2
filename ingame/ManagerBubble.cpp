#include "ingame/ManagerBubble.h"

#include <string>
#include <utility>

#include "core/PreferenceKeys.h"
#include "ingame/PanelParts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

void ManagerBubble::Start() {
  const std::string language = engine().preferences().GetString(keys::kIdLanguage);
  const char* text = language == "English"     ? "Loading Menu..."
                     : language == "Portugues" ? "Carregando Menu..."
                     : language == "Francais"  ? "Chargement Menu..."
                                               : "Karregandu Menu...";
  SetText(panelLoadingMenu, text);
}

void ManagerBubble::disableBubble() {
  for (engine::SceneObject* shown : bubble) {
    if (!shown || !shown->activeSelf()) continue;
    shown->SetActive(false);
    bubbleActive = shown;
  }
}

void ManagerBubble::activeBubble() {
  // Once back, it is no longer hidden: a later hide with no bubble shown must not bring it again.
  SetShown(std::exchange(bubbleActive, nullptr), true);
}

}  // namespace tabuleiro
