/*
 * Looks values up in one ordered map and turns a missing key, or a value of the other type, into a
 * default. Both setters go through Put, so writing a key replaces its value and its type together.
 */
#include "platform/preferences/MemoryPreferences.h"

#include <utility>

namespace tabuleiro::preferences {

int MemoryPreferences::GetInt(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return 0;
  const int* value = std::get_if<int>(&found->second);
  return value ? *value : 0;
}

void MemoryPreferences::SetInt(std::string_view key, int value) {
  Put(key, value);
}

std::string MemoryPreferences::GetString(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return {};
  const std::string* value = std::get_if<std::string>(&found->second);
  return value ? *value : std::string();
}

void MemoryPreferences::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

bool MemoryPreferences::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void MemoryPreferences::DeleteKey(std::string_view key) {
  const auto found = values_.find(key);
  if (found != values_.end()) values_.erase(found);
}

// Searches by view first, which the map's transparent comparison allows, so a std::string for the
// key is built only when the entry is new.
void MemoryPreferences::Put(std::string_view key, Value value) {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    found->second = std::move(value);
  }
}

}  // namespace tabuleiro::preferences
