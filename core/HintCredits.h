#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class Button;
class Text;
}  // namespace tabuleiro::engine
namespace tabuleiro::preferences {
class Preferences;
}

namespace tabuleiro {

// Where tips ("Tips", spent by the hint control) come from, on "Manager": three at the first
// start, one more for each new day after that (days counted in UTC), never more than kMost kept.
// The hint control shows the tips left and cannot be pressed without one.
class HintCredits : public engine::Component {
 public:
  static constexpr int kFirst = 3;
  static constexpr int kPerDay = 1;
  static constexpr int kMost = 5;
  static constexpr std::int64_t kSecondsPerDay = 86400;

  // --- Scene values.
  engine::Button* button = nullptr;  // the hint control
  engine::Text* label = nullptr;     // its text: "?" and the tips left
  // Seconds since 1970 (UTC) when the engine started; the day follows the engine's real clock.
  std::int64_t epochAtStart = 0;

  void Start() override;
  void Update() override;

  // Gives the tips due on `day` (days since 1970) and returns the tips kept.
  static int Grant(preferences::Preferences& prefs, std::int64_t day);
  // The day it is now by the engine's real clock.
  std::int64_t Today() const;

 private:
  void Show(int tips);

  std::int64_t grantedDay_ = -1;
  int shown_ = -1;
};

}  // namespace tabuleiro
