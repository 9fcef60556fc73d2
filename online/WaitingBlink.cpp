#include "online/WaitingBlink.h"

#include "ingame/PanelParts.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::online {

namespace {

constexpr double kShown = 1.0;   // real seconds the waiting text shows per blink
constexpr double kHidden = 0.5;  // real seconds it is hidden

}  // namespace

engine::Routine BlinkWhileWaiting(engine::Text* text, const bool& waiting) {
  engine::SceneObject* shown = text ? &text->object() : nullptr;
  do {
    SetShown(shown, true);
    co_await engine::WaitForSecondsRealtime{kShown};
    SetShown(shown, false);
    co_await engine::WaitForSecondsRealtime{kHidden};
  } while (waiting);
}

}  // namespace tabuleiro::online
