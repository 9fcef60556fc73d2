#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class Text;
}

namespace tabuleiro::online {

class ConnectionUI;

// The waiting screen's countdown to a bot: while the player waits alone in a random search it
// shows the seconds left, and at 0 starts the bot fallback (ConnectionUI.CallSimulate). Leaving
// the wait, or an opponent coming, stops it and puts it back to the full time; a fallback that
// found no free bot lets it count again.
class BotCountdown : public engine::Component {
 public:
  static constexpr double kSeconds = 20;  // real seconds, unless the scene sets another length

  double seconds = kSeconds;
  ConnectionUI* connection = nullptr;
  engine::Text* text = nullptr;  // on an object of its own, hidden while nothing is counted
  // The text of a key in the player's language ("BotCountdown" with {0} for the seconds,
  // "BotComing" while the fallback runs).
  std::function<std::string(std::string_view)> lookup;

  void Update() override;

  // Whole seconds shown, rounded up; 0 once the fallback started.
  int SecondsShown() const;

 private:
  void Show(const std::string& shown);

  double left_ = -1;  // not counting yet
};

}  // namespace tabuleiro::online
