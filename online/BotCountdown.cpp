/*
 * Counts down while the player waits alone and then asks the connection for a bot. Each Update
 * finds itself in one of three states: idle with the text hidden, counting, or bot on its way.
 * left_ carries the count between updates and is refilled while idle.
 */
#include "online/BotCountdown.h"

#include <cmath>

#include "ingame/PanelParts.h"
#include "online/ConnectionUI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::online {

void BotCountdown::Update() {
  if (!connection) return;
  if (!connection->Simulating()) {
    if (!connection->WaitingAlone()) {
      left_ = seconds;
      SetShown(text ? &text->object() : nullptr, false);
      return;
    }
    // A fallback that found nobody free counts again from the full time.
    if (left_ <= 0) left_ = seconds;
    left_ -= engine().time().unscaledDeltaTime;
    if (left_ > 0) {
      std::string shown = lookup ? lookup("BotCountdown") : std::string("{0}");
      if (const std::size_t at = shown.find("{0}"); at != std::string::npos)
        shown.replace(at, 3, std::to_string(SecondsShown()));
      Show(shown);
      return;
    }
    connection->CallSimulate();
  }
  // Also reached on later updates while the fallback runs; the 0 makes a new count start from the
  // full time.
  left_ = 0;
  Show(lookup ? lookup("BotComing") : std::string());
}

int BotCountdown::SecondsShown() const {
  // 19.2 seconds left show as 20.
  return left_ <= 0 ? 0 : static_cast<int>(std::ceil(left_));
}

void BotCountdown::Show(const std::string& shown) {
  if (!text) return;
  text->text = shown;
  SetShown(&text->object(), true);
}

}  // namespace tabuleiro::online
