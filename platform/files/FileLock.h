#pragma once

#include <filesystem>
#include <string>

namespace tabuleiro::files {

// An advisory lock on a lock file, held until the object goes away. Copies of the game that share
// a data folder take it around their read-merge-write of a shared file, so that they take turns.
class FileLock {
 public:
  // Waits for the lock on `path`, creating the file when missing. Held() is false (and the reason in
  // `error`) when the file cannot be opened or locked.
  explicit FileLock(const std::filesystem::path& path, std::string* error = nullptr);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace tabuleiro::files
