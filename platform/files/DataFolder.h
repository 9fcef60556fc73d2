#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tabuleiro::files {

// The game's persistent data folder: preferences, the learned table and replacement documents.
class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path root);

  // $XDG_DATA_HOME/tabuleiro, else $HOME/.local/share/tabuleiro.
  static std::filesystem::path DefaultRoot();

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path PathOf(std::string_view fileName) const;

  // Creates the folder when missing; false when that is impossible, with the reason in `error`
  // (naming the part of the path at fault when it is one).
  bool Ensure(std::string* error = nullptr) const;
  // The whole file, or nothing when it does not exist or cannot be read.
  std::optional<std::string> ReadText(std::string_view fileName) const;
  // Writes a new file beside the old one and renames it over, so an interrupted save leaves the
  // previous contents intact.
  bool WriteTextAtomically(std::string_view fileName, std::string_view contents,
                           std::string* error = nullptr) const;

 private:
  std::filesystem::path root_;
};

}  // namespace tabuleiro::files
