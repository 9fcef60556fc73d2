#include "platform/files/LogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace tabuleiro::files {
namespace {

std::filesystem::path Numbered(const std::filesystem::path& path, int number) {
  std::filesystem::path result = path;
  result += "." + std::to_string(number);
  return result;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

LogFile::LogFile(std::filesystem::path path, std::uintmax_t sizeCap)
    : path_(std::move(path)), sizeCap_(sizeCap) {
  Open();
}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

void LogFile::Open() {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

void LogFile::Write(std::string_view line) {
  if (fd_ < 0) return;
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text.push_back('\n');
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a full disk: the log is the last place such a failure could go
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  RotateWhenFull();
}

void LogFile::RotateWhenFull() {
  struct stat own {};
  if (::fstat(fd_, &own) != 0 || static_cast<std::uintmax_t>(own.st_size) < sizeCap_) return;
  // The lock makes one copy rotate while another waits; the waiting one then finds the name
  // taken by the new file and only follows it.
  ::flock(fd_, LOCK_EX);
  struct stat current {};
  if (::stat(path_.c_str(), &current) == 0 && SameFile(current, own)) {
    std::rename(Numbered(path_, 1).c_str(), Numbered(path_, 2).c_str());
    std::rename(path_.c_str(), Numbered(path_, 1).c_str());
  }
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  Open();
}

}  // namespace tabuleiro::files
