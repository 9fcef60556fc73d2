#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/DataFolder.h"
#include "platform/preferences/MemoryPreferences.h"
#include "platform/preferences/Preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tabuleiro::preferences {

// The preference store on disk: one SQLite database in the data folder, in WAL mode with full
// syncs, so every write is durable when it returns and a kill at any moment leaves the last
// committed state. Reads are served from memory (the whole store is loaded when it opens).
//
// A store file SQLite cannot read as ours is reported through `log`, renamed to
// "preferences.db.corrupt-<UTC time>" (never overwritten or deleted) and replaced by a fresh
// store. When no store can be opened at all the values live in memory for this run; the game
// never sees a failure either way.
class SqlitePreferences : public Preferences {
 public:
  using Log = std::function<void(std::string_view)>;

  static constexpr std::string_view kFileName = "preferences.db";

  SqlitePreferences(const files::DataFolder& folder, Log log);
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  int GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;

  // False when the values are only kept in memory because no store file could be used.
  bool IsPersistent() const { return db_ != nullptr; }

 private:
  enum class OpenResult { kOpened, kUnusableFile, kUnavailable };

  void Open(const files::DataFolder& folder);
  OpenResult TryOpen(const std::filesystem::path& path, std::string* error);
  int LoadValues();
  bool SetAside(const std::filesystem::path& path, std::filesystem::path* setAsideAs, std::string* error);
  void Close(bool checkpoint);
  void RunWrite(sqlite3_stmt* statement, std::string_view key);
  void Report(std::string_view message) const;

  Log log_;
  MemoryPreferences values_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

}  // namespace tabuleiro::preferences
