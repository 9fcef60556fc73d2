#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/preferences/Preferences.h"

namespace tabuleiro::preferences {

// Preferences kept in memory only: the store for tests, and the values the persistent store
// serves its reads from. A key holds either an integer or a text; reading it as the other type
// gives that type's default (0 or ""), as for a key never written.
class MemoryPreferences : public Preferences {
 public:
  using Value = std::variant<int, std::string>;

  int GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;

 private:
  void Put(std::string_view key, Value value);

  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace tabuleiro::preferences
