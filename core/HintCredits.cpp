#include "core/HintCredits.h"

#include <algorithm>
#include <string>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

int HintCredits::Grant(preferences::Preferences& prefs, std::int64_t day) {
  const int day32 = static_cast<int>(std::clamp<std::int64_t>(day, 0, 1 << 30));
  if (!prefs.HasKey(keys::kTipsDay)) {
    // The first start: the first tips, unless some are already kept.
    prefs.SetInt(keys::kTips, std::max(prefs.GetInt(keys::kTips), kFirst));
    prefs.SetInt(keys::kTipsDay, day32);
    return prefs.GetInt(keys::kTips);
  }
  const int last = prefs.GetInt(keys::kTipsDay);
  // A clock set back gives nothing and leaves the day noted, so no day is ever paid twice.
  if (day32 > last) {
    const std::int64_t due = static_cast<std::int64_t>(day32 - last) * kPerDay;
    const int tips = std::max(0, prefs.GetInt(keys::kTips));
    // Tips kept beyond the most (given some other way) are not taken away.
    const std::int64_t topped = std::min<std::int64_t>(kMost, tips + due);
    prefs.SetInt(keys::kTips, static_cast<int>(std::max<std::int64_t>(tips, topped)));
    prefs.SetInt(keys::kTipsDay, day32);
  }
  return prefs.GetInt(keys::kTips);
}

std::int64_t HintCredits::Today() const {
  const auto seconds = epochAtStart + static_cast<std::int64_t>(engine().time().realtime);
  return seconds >= 0 ? seconds / kSecondsPerDay : 0;
}

void HintCredits::Start() {
  grantedDay_ = Today();
  Show(Grant(engine().preferences(), grantedDay_));
}

void HintCredits::Update() {
  // A match played through midnight gets the new day's tip at once.
  if (const std::int64_t today = Today(); today != grantedDay_) {
    grantedDay_ = today;
    Grant(engine().preferences(), today);
  }
  Show(engine().preferences().GetInt(keys::kTips));
}

void HintCredits::Show(int tips) {
  if (button) button->interactable = tips > 0;
  if (tips == shown_) return;
  shown_ = tips;
  if (label) label->text = "?" + std::to_string(std::max(0, tips));
}

}  // namespace tabuleiro
