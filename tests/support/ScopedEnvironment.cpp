/*
 * Swaps an environment variable for a scope; the name is kept as a pointer, so its text must
 * outlive the object.
 */
#include "tests/support/ScopedEnvironment.h"

#include <stdlib.h>

namespace tabuleiro::tests {

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  // Copied, because the setenv that follows may invalidate getenv's pointer.
  if (const char* old = ::getenv(name)) old_ = old;
  Set(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  Set(name_, old_ ? old_->c_str() : nullptr);
}

void ScopedEnvironment::Set(const char* name, const char* value) {
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace tabuleiro::tests
