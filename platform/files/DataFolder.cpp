/*
 * Resolves plain file names against one root folder, reads whole files from it and replaces them
 * in a single step. PathOf guards each operation that takes a name: an empty path from it means
 * the name was refused. A write goes to a temporary file beside the target, is synced and closed,
 * then renamed over the target, and last the folder itself is synced. Temporaries left by an
 * interrupted write carry a fixed mark and a suffix of fixed length, by which
 * RemoveUnfinishedWrites recognises them.
 */
#include "platform/files/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace tabuleiro::files {
namespace {

constexpr std::string_view kFolderName = "tabuleiro";
// A new file being written is named after the file, this mark and mkstemp's random letters.
constexpr std::string_view kUnfinishedMark = ".tmp-";
// mkstemp insists on a template ending in six X's. The length also tells RemoveUnfinishedWrites
// how long the random part of a name must be.
constexpr std::string_view kRandomLetters = "XXXXXX";

// Only a plain name inside the folder: no separators, no "." or "..", so no caller can reach
// a file outside it.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 3 is spelled out because the set contains a NUL, where a plain C string would end.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string ErrnoText(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than offered: if 4 of 10 go out, the loop comes round with the
    // remaining 6.
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Why `root` is not a usable folder, naming the part of the path that is at fault: the nearest
// existing part that is not a folder, or else what creating it met.
std::string WhyNotAFolder(const std::filesystem::path& root, const std::error_code& creating) {
  std::error_code code;
  // Climbs from the root towards "/". With /data/x/tabuleiro where x is a regular file, the first
  // part does not exist, the second does and is the one named.
  for (std::filesystem::path part = root; !part.empty(); part = part.parent_path()) {
    const std::filesystem::file_status status = std::filesystem::status(part, code);
    if (std::filesystem::is_directory(status)) break;
    if (std::filesystem::exists(status)) return part.string() + " is a file, not a folder";
    // "/" is its own parent, so without this test the climb would not end there.
    if (part == part.parent_path()) break;
  }
  if (creating) return "it cannot be created: " + creating.message();
  return root.string() + " is not a folder";
}

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return {};
}

}  // namespace

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path DataFolder::DefaultRoot() {
  // Relative values are to be ignored, as the base-directory convention asks.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    const std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / kFolderName;
  }
  return HomeFolder() / ".local" / "share" / kFolderName;
}

std::filesystem::path DataFolder::PathOf(std::string_view fileName) const {
  // Joining an absolute name with "/" would drop root_ altogether, so the check has to come before
  // the join.
  if (!IsPlainFileName(fileName)) return {};
  return root_ / fileName;
}

bool DataFolder::Ensure(std::string* error) const {
  std::error_code code;
  std::filesystem::create_directories(root_, code);
  // create_directories also returns false for a folder that already existed, so its result is
  // ignored; the error code and this check decide.
  if (!code && std::filesystem::is_directory(root_, code)) return true;
  if (error != nullptr) *error = WhyNotAFolder(root_, code);
  return false;
}

std::optional<std::string> DataFolder::ReadText(std::string_view fileName) const {
  const std::filesystem::path path = PathOf(fileName);
  std::error_code code;
  if (path.empty() || !std::filesystem::is_regular_file(path, code)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  // An empty file sets the fail bit on `contents`, not on `in`, so it yields an empty string
  // rather than nullopt.
  contents << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(contents).str();
}

bool DataFolder::WriteTextAtomically(std::string_view fileName, std::string_view contents,
                                     std::string* error) const {
  return WriteAtomically(
      fileName, [&](const Writer& write) { return write(contents); }, error);
}

bool DataFolder::WriteAtomically(std::string_view fileName, const std::function<bool(const Writer&)>& produce,
                                 std::string* error) const {
  std::string reason;
  const auto fail = [&](std::string why) {
    if (error != nullptr) *error = std::move(why);
    return false;
  };
  const std::filesystem::path path = PathOf(fileName);
  if (path.empty()) return fail("not a plain file name: \"" + std::string(fileName) + "\"");
  // Ensure touches `reason` only when it fails, so it is still empty below, where an empty
  // `reason` means that no cause has been recorded yet.
  if (!Ensure(&reason)) return fail("cannot use the data folder " + root_.string() + ": " + reason);

  // Lies in the target's own folder because rename cannot cross file systems. mkstemp overwrites
  // the X's in place, so the string must be writable.
  std::string temp = path.string() + std::string(kUnfinishedMark) + std::string(kRandomLetters);
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(ErrnoText("creating a temporary file"));
  bool written = true;
  const bool produced = produce([&](std::string_view piece) {
    // Once a piece has failed, later ones are not attempted, and `reason` keeps the text of the
    // first failure.
    written = written && WriteAll(fd, piece);
    if (!written && reason.empty()) reason = ErrnoText("writing");
    return written;
  });
  if (!produced && reason.empty()) reason = "the contents could not be made";
  // The replaced file's permissions carry over; mkstemp's private 0600 stays for a new file.
  struct stat old {};
  // True when there is nothing to keep (no contents, or no old file to stat) or when fchmod
  // worked. The mask strips the file type: 0100644 becomes 0644.
  const bool kept = !produced || ::stat(path.c_str(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0;
  if (!kept) reason = ErrnoText("keeping the permissions");
  // Syncing before the rename matters: otherwise a crash could leave the final name on a file
  // whose data never reached the disk.
  const bool synced = produced && kept && ::fsync(fd) == 0;
  if (produced && kept && !synced) reason = ErrnoText("syncing");
  // Runs after failures too, so the descriptor is not leaked, and its result counts because some
  // file systems report write errors only on closing.
  const bool closed = ::close(fd) == 0;
  if (synced && !closed) reason = ErrnoText("closing");
  if (!closed || !synced) {
    ::unlink(temp.c_str());
    return fail(std::move(reason));
  }
  // From here on the new contents are in place, even when syncing the folder then fails and the
  // caller gets false.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    reason = ErrnoText("replacing " + std::string(fileName));
    ::unlink(temp.c_str());
    return fail(std::move(reason));
  }
  // The rename itself is only durable once the folder's entry is on disk.
  if (!SyncFolder(root_)) return fail(ErrnoText("syncing the data folder"));
  return true;
}

int DataFolder::RemoveUnfinishedWrites(std::string_view fileName) const {
  if (PathOf(fileName).empty()) return 0;
  const std::string prefix = std::string(fileName) + std::string(kUnfinishedMark);
  const auto unfinished = [&](const std::string& name) {
    // For "a.txt" the prefix "a.txt.tmp-" has 10 characters, so only names of exactly 16 qualify;
    // a longer name with the same beginning is left alone.
    if (name.size() != prefix.size() + kRandomLetters.size() || !name.starts_with(prefix)) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
      if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) return false;
    }
    return true;
  };
  int removed = 0;
  std::error_code code;
  for (std::filesystem::directory_iterator it(root_, code), end; !code && it != end; it.increment(code)) {
    // Kept apart from `code`, so that trouble with one entry does not end the loop.
    std::error_code ignored;
    if (unfinished(it->path().filename().string()) && it->is_regular_file(ignored) &&
        std::filesystem::remove(it->path(), ignored))
      ++removed;
  }
  return removed;
}

}  // namespace tabuleiro::files
