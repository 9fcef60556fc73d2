#include "platform/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tabuleiro::files {

FileLock::FileLock(const std::filesystem::path& path, std::string* error) {
  // Read-only is enough to lock, so a copy that may only read the folder's files can take turns too.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  int result = fd < 0 ? -1 : 0;
  while (fd >= 0 && (result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (result == 0) {
    fd_ = fd;
    return;
  }
  if (error != nullptr) *error = "locking " + path.filename().string() + ": " + std::strerror(errno);
  if (fd >= 0) ::close(fd);
}

FileLock::~FileLock() {
  // Closing the file releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tabuleiro::files
