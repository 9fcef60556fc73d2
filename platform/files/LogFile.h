#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tabuleiro::files {

// A log file that copies of the game running on one data folder can share. The file is appended
// to, never truncated, and each line goes out in one write with O_APPEND, so the lines of two
// copies interleave but never overwrite each other. When the file passes `sizeCap` it becomes
// "<name>.1" (the previous ".1" becoming ".2", the one before that dropped) and a new file starts;
// a copy still writing to the renamed file follows to the new one after its next line.
class LogFile {
 public:
  static constexpr std::uintmax_t kDefaultSizeCap = std::uintmax_t{4} << 20;

  explicit LogFile(std::filesystem::path path, std::uintmax_t sizeCap = kDefaultSizeCap);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Appends `line` and a line break; a file that cannot be written to is passed over.
  void Write(std::string_view line);

 private:
  void Open();
  void RotateWhenFull();

  std::filesystem::path path_;
  std::uintmax_t sizeCap_;
  int fd_ = -1;
};

}  // namespace tabuleiro::files
