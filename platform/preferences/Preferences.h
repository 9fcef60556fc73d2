#pragma once

#include <string>
#include <string_view>

namespace tabuleiro::preferences {

// The persistent key-value store the game keeps its local state in. A key never written reads as
// 0 or "", every write is visible to the next read at once, and values survive restarts.
class Preferences {
 public:
  virtual ~Preferences() = default;

  virtual int GetInt(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual std::string GetString(std::string_view key) const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
};

}  // namespace tabuleiro::preferences
