#pragma once

#include <filesystem>
#include <functional>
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
  // previous contents intact. The file keeps the permissions it had; a new one is private (0600).
  bool WriteTextAtomically(std::string_view fileName, std::string_view contents,
                           std::string* error = nullptr) const;
  // Appends a piece of the new contents; false when it could not be written.
  using Writer = std::function<bool(std::string_view piece)>;
  // As WriteTextAtomically, with the contents given piece by piece by `produce`, which returns false
  // when a piece could not be written (or it gives up).
  bool WriteAtomically(std::string_view fileName, const std::function<bool(const Writer&)>& produce,
                       std::string* error = nullptr) const;
  // Removes the new files that interrupted writes of the file left behind, and only those. The
  // caller makes sure that no write of the file is under way (it holds the file's lock). Returns how
  // many were removed.
  int RemoveUnfinishedWrites(std::string_view fileName) const;

 private:
  std::filesystem::path root_;
};

}  // namespace tabuleiro::files
