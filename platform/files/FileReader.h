#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tabuleiro::files {

// Reads a file piece by piece, so that a big file never has to be in memory whole.
class FileReader {
 public:
  explicit FileReader(const std::filesystem::path& path);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // The file is not there (any other failure to open it is a read error).
  bool Missing() const { return missing_; }
  // The next piece of the file; empty at its end and after a read error.
  std::string_view Next();
  // What went wrong opening or reading the file; empty while nothing did.
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  bool missing_ = false;
  std::string error_;
  std::vector<char> buffer_;
};

}  // namespace tabuleiro::files
