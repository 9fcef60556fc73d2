/*
 * Opens a file once and hands it out in pieces that all view one reused buffer, so a piece must be
 * used up before Next is called again.
 */
#include "platform/files/FileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tabuleiro::files {
namespace {

constexpr std::size_t kPieceSize = 1 << 20;

}  // namespace

FileReader::FileReader(const std::filesystem::path& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ >= 0) return;
  missing_ = errno == ENOENT;
  if (!missing_) error_ = std::strerror(errno);
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::string_view FileReader::Next() {
  if (fd_ < 0 || !error_.empty()) return {};
  buffer_.resize(kPieceSize);
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    // A read of zero bytes is the end of the file and gives the empty view; shorter reads are
    // passed on as they come.
    if (got >= 0) return {buffer_.data(), static_cast<std::size_t>(got)};
    if (errno == EINTR) continue;
    // A folder in the file's place ends here too (EISDIR).
    error_ = std::strerror(errno);
    return {};
  }
}

}  // namespace tabuleiro::files
