#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace tabuleiro::tests {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tabuleiro-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Tests may leave read-only files behind; removal is best effort.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tabuleiro::tests
