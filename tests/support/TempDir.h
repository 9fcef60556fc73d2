#pragma once

#include <filesystem>
#include <string_view>

namespace tabuleiro::tests {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away. Tests use it as a data folder.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace tabuleiro::tests
