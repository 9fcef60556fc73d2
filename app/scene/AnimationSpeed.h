#pragma once

#include <array>
#include <string_view>

namespace tabuleiro::engine {
class Engine;
}

// The player's animation speed, a setting of the menu kept in "animationSpeed": every game-time
// wait of the rules, the hands and the seeds runs that much faster; real-time waits (the
// computer's pause for thought, the tutorial's bubbles) and the rules' results stay as they are.
namespace tabuleiro::scene {

// The settings in order, by the menu text that names each.
inline constexpr std::array<std::string_view, 3> kAnimationSpeedNames = {"SpeedNormal", "SpeedFast",
                                                                         "SpeedInstant"};

// How many times faster than normal game time runs at `setting`; normal for a setting outside them.
double AnimationSpeedFactor(int setting);
// The stored setting, checked; 0 when it is outside them.
int StoredAnimationSpeed(engine::Engine& engine);
// Makes the engine's game time run at the stored setting.
void ApplyAnimationSpeed(engine::Engine& engine);

}  // namespace tabuleiro::scene
