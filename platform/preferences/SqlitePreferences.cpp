#include "platform/preferences/SqlitePreferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

namespace tabuleiro::preferences {
namespace {

// Another process holding the store (a second copy of the game) gets this long to finish.
constexpr int kBusyMilliseconds = 2000;
// Files SQLite may keep beside the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};
constexpr int kMaxSetAsideAttempts = 100;

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += std::string(suffix);
  return result;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// Renames without ever replacing an existing file; false with errno set otherwise.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

// A file SQLite cannot read as our store, as opposed to a passing condition (busy, permissions,
// I/O) in which the file must be left alone.
bool IsUnusableFile(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:  // a database whose table is not ours
      return true;
    default:
      return false;
  }
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL, so an empty view still points at a literal.
  sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                      SQLITE_UTF8);
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

}  // namespace

SqlitePreferences::SqlitePreferences(const files::DataFolder& folder, Log log) : log_(std::move(log)) {
  Open(folder);
}

SqlitePreferences::~SqlitePreferences() {
  Close(true);
}

int SqlitePreferences::GetInt(std::string_view key) const {
  return values_.GetInt(key);
}

std::string SqlitePreferences::GetString(std::string_view key) const {
  return values_.GetString(key);
}

bool SqlitePreferences::HasKey(std::string_view key) const {
  return values_.HasKey(key);
}

void SqlitePreferences::SetInt(std::string_view key, int value) {
  values_.SetInt(key, value);
  if (db_ == nullptr) return;
  sqlite3_bind_int(set_, 2, value);
  RunWrite(set_, key);
}

void SqlitePreferences::SetString(std::string_view key, std::string_view value) {
  values_.SetString(key, value);
  if (db_ == nullptr) return;
  BindText(set_, 2, value);
  RunWrite(set_, key);
}

void SqlitePreferences::DeleteKey(std::string_view key) {
  values_.DeleteKey(key);
  if (db_ == nullptr) return;
  RunWrite(delete_, key);
}

void SqlitePreferences::RunWrite(sqlite3_stmt* statement, std::string_view key) {
  BindText(statement, 1, key);
  if (sqlite3_step(statement) != SQLITE_DONE) {
    Report("preferences: could not save \"" + std::string(key) + "\" (" + sqlite3_errmsg(db_) +
           "); the value is kept for this run only");
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

void SqlitePreferences::Open(const files::DataFolder& folder) {
  std::string error;
  if (!folder.Ensure(&error)) {
    Report("preferences: cannot use the data folder " + folder.Root().string() + " (" + error +
           "); values are kept in memory for this run");
    return;
  }
  const std::filesystem::path path = folder.PathOf(kFileName);
  OpenResult result = TryOpen(path, &error);
  if (result == OpenResult::kUnusableFile) {
    std::filesystem::path setAsideAs;
    std::string reason;
    if (!SetAside(path, &setAsideAs, &reason)) {
      Report("preferences: store file " + path.string() + " is unreadable (" + error +
             ") and could not be set aside (" + reason + "); values are kept in memory for this run");
      return;
    }
    Report("preferences: store file " + path.string() + " is unreadable (" + error + "); set aside as " +
           setAsideAs.filename().string() + ", starting with defaults");
    result = TryOpen(path, &error);
  }
  if (result != OpenResult::kOpened) {
    Report("preferences: cannot open store file " + path.string() + " (" + error +
           "); values are kept in memory for this run");
  }
}

SqlitePreferences::OpenResult SqlitePreferences::TryOpen(const std::filesystem::path& path,
                                                         std::string* error) {
  int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code == SQLITE_OK) code = sqlite3_busy_timeout(db_, kBusyMilliseconds);
  if (code == SQLITE_OK) code = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  // Nothing is written until the file has proved to be a sound store of ours, so a file that is
  // set aside keeps the bytes it was found with. The check reads the header first: a file that is
  // not a database fails here.
  std::string verdict;
  if (code == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    code = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (code == SQLITE_OK && (code = sqlite3_step(check)) == SQLITE_ROW) {
      verdict = ColumnText(check, 0);
      code = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    }
    sqlite3_finalize(check);
  }
  if (code == SQLITE_OK) {
    code = sqlite3_exec(
        db_, "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)", nullptr,
        nullptr, nullptr);
  }
  if (code == SQLITE_OK) {
    code = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO preferences(key, value) VALUES(?1, ?2)", -1, &set_,
                              nullptr);
  }
  if (code == SQLITE_OK) {
    code = sqlite3_prepare_v2(db_, "DELETE FROM preferences WHERE key = ?1", -1, &delete_, nullptr);
  }
  if (code == SQLITE_OK) code = LoadValues();
  if (code == SQLITE_OK) code = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) return OpenResult::kOpened;

  if (!verdict.empty() && verdict != "ok") {
    *error = "integrity check: " + verdict;
  } else {
    *error = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  }
  values_ = MemoryPreferences();
  Close(false);
  return IsUnusableFile(code) ? OpenResult::kUnusableFile : OpenResult::kUnavailable;
}

int SqlitePreferences::LoadValues() {
  sqlite3_stmt* select = nullptr;
  int code = sqlite3_prepare_v2(db_, "SELECT key, value FROM preferences", -1, &select, nullptr);
  while (code == SQLITE_OK && (code = sqlite3_step(select)) == SQLITE_ROW) {
    const std::string_view key = ColumnText(select, 0);
    switch (sqlite3_column_type(select, 1)) {
      case SQLITE_INTEGER:
        values_.SetInt(key, sqlite3_column_int(select, 1));
        break;
      case SQLITE_TEXT:
        values_.SetString(key, ColumnText(select, 1));
        break;
      default:  // never written by this store
        break;
    }
    code = SQLITE_OK;
  }
  sqlite3_finalize(select);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

bool SqlitePreferences::SetAside(const std::filesystem::path& path, std::filesystem::path* setAsideAs,
                                 std::string* error) {
  const std::string stamp = UtcStamp();
  for (int attempt = 1; attempt <= kMaxSetAsideAttempts; ++attempt) {
    const std::filesystem::path target =
        WithSuffix(path, ".corrupt-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : ""));
    bool companionTaken = false;
    for (const char* suffix : kCompanionSuffixes)
      companionTaken = companionTaken || Exists(WithSuffix(target, suffix));
    if (companionTaken) continue;
    if (!RenameNoReplace(path, target)) {
      if (errno == EEXIST) continue;
      *error = std::strerror(errno);
      return false;
    }
    // A journal left beside a fresh database would be replayed into it, so it must move too.
    for (const char* suffix : kCompanionSuffixes) {
      const std::filesystem::path companion = WithSuffix(path, suffix);
      if (Exists(companion) && !RenameNoReplace(companion, WithSuffix(target, suffix))) {
        *error = "moving " + companion.filename().string() + ": " + std::strerror(errno);
        return false;
      }
    }
    *setAsideAs = target;
    return true;
  }
  *error = "no free name to set it aside under";
  return false;
}

void SqlitePreferences::Close(bool checkpoint) {
  sqlite3_finalize(set_);
  sqlite3_finalize(delete_);
  set_ = nullptr;
  delete_ = nullptr;
  if (db_ == nullptr) return;
  // A store being set aside must keep its bytes as they were found.
  if (!checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePreferences::Report(std::string_view message) const {
  if (log_) log_(message);
}

}  // namespace tabuleiro::preferences
