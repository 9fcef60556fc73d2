#include "app/scene/AnimationSpeed.h"

#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "platform/engine/Engine.h"

namespace tabuleiro::scene {

namespace {
// "Instant" is a move in a blink: fast enough to see where the seeds went, not to follow them.
constexpr std::array<double, 3> kFactors = {1, 2, 12};
constexpr StoredRange kSetting{0, static_cast<int>(kFactors.size()) - 1, 0};
}  // namespace

double AnimationSpeedFactor(int setting) {
  return setting >= kSetting.min && setting <= kSetting.max ? kFactors[static_cast<std::size_t>(setting)] : 1;
}

int StoredAnimationSpeed(engine::Engine& engine) {
  return ReadStoredInt(engine, keys::kAnimationSpeed, kSetting);
}

void ApplyAnimationSpeed(engine::Engine& engine) {
  engine.SetGameSpeed(AnimationSpeedFactor(StoredAnimationSpeed(engine)));
}

}  // namespace tabuleiro::scene
