/*
 * Reads a whole number from the preference store and, when it is out of range, logs the fact and
 * returns a fallback.
 */
#include "core/StoredValue.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

int ReadStoredInt(const preferences::Preferences& prefs, engine::Log& log, std::string_view key,
                  const StoredRange& range) {
  const int value = prefs.GetInt(key);
  // Both ends are valid: for the range 0..1 a stored 1 is returned, while a stored 2 gives the
  // fallback.
  if (value >= range.min && value <= range.max) return value;
  log.Write("preferences: stored \"" + std::string(key) + "\" = " + std::to_string(value) + " is outside " +
            std::to_string(range.min) + ".." + std::to_string(range.max) + "; using " +
            std::to_string(range.fallback));
  return range.fallback;
}

int ReadStoredInt(engine::Engine& engine, std::string_view key, const StoredRange& range) {
  return ReadStoredInt(engine.preferences(), engine.log(), key, range);
}

}  // namespace tabuleiro
