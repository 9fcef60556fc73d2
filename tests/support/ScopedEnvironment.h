#pragma once

#include <optional>
#include <string>

namespace tabuleiro::tests {

// Sets an environment variable (or clears it, for a null value) for the life of the object, and
// puts back what was there before.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void Set(const char* name, const char* value);

  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace tabuleiro::tests
