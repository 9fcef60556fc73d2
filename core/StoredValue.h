#pragma once

#include <limits>
#include <string_view>

namespace tabuleiro::engine {
class Engine;
class Log;
}  // namespace tabuleiro::engine
namespace tabuleiro::preferences {
class Preferences;
}

namespace tabuleiro {

// The values a whole number kept in the preference store may take, and the one used in its place
// when the stored value lies outside them (a store edited by hand, or written by a broken copy).
struct StoredRange {
  int min;
  int max;
  int fallback;
};

// The ranges of the keys whose numbers have a bounded meaning (core/PreferenceKeys.h).
namespace stored {
inline constexpr StoredRange kVariant{0, 2, 0};      // "tipoJogo"
inline constexpr StoredRange kOpponent{0, 3, 0};     // "numPlayer"
inline constexpr StoredRange kLevel{0, 2, 0};        // "gLevel"
inline constexpr StoredRange kTutorial{0, 3, 0};     // "tutorial"
inline constexpr StoredRange kFirstPlayer{0, 1, 0};  // "firstPlayer"
// Counters, points, levels, thresholds, coins and credits: never below zero.
inline constexpr StoredRange kCount{0, std::numeric_limits<int>::max(), 0};
}  // namespace stored

// Reads that only compare with a value other than the fallback need no check: an out-of-range value
// compares as the fallback does.
//
// The stored value of `key` when it lies in `range`; otherwise a line naming the key, the value and
// the fallback goes to `log` and the fallback is returned. The store itself is left as it is.
int ReadStoredInt(const preferences::Preferences& prefs, engine::Log& log, std::string_view key,
                  const StoredRange& range);
// The same with the engine's preference store and log.
int ReadStoredInt(engine::Engine& engine, std::string_view key, const StoredRange& range);

}  // namespace tabuleiro
