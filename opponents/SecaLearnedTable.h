#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "opponents/PackedPositionMap.h"
#include "opponents/SecaTableEntries.h"

namespace tabuleiro {
namespace files {
class DataFolder;
}

// The Seca opponent's learned position values (position key → value for row 1) and this match's
// learning lists, behind one lock. Board keys are kept packed for the search; any other key read
// from the file is kept as text, so that saving writes back everything that was loaded.
//
// Every public operation takes the lock itself, except that a search reads the packed entries
// through WithEntries, which holds the lock for as long as the search runs. While the table is
// being loaded on its own thread, whatever reads or changes the values waits for the load; the
// learning lists and the lock itself (Mutex) are never held up by it.
//
// Several copies of the game may share one data folder: a save merges with what the others saved
// since this copy read the file, under a lock file beside it.
class SecaLearnedTable {
 public:
  static constexpr std::string_view kFileName = "transpositiontable.json";

  using Log = std::function<void(const std::string& line)>;
  // The hand-over of a learned pair to the back end (QueryManager.CallAddStatetoCloudJson); it is
  // called with the table's lock held, which is also the lock of the hand-over slot.
  using Record = std::function<void(const std::string& key, int value)>;

  // How reading a table file went.
  enum class FileRead { kRead, kMissing, kUnreadable, kMalformed };

  SecaLearnedTable() = default;
  ~SecaLearnedTable();
  SecaLearnedTable(const SecaLearnedTable&) = delete;
  SecaLearnedTable& operator=(const SecaLearnedTable&) = delete;

  // Runs `read` on the packed entries with the lock held.
  template <typename Read>
  decltype(auto) WithEntries(Read&& read) const {
    const std::unique_lock<std::mutex> hold = HoldLoaded();
    return read(static_cast<const PackedPositionMap&>(entries_.packed));
  }
  // The lock itself, for those (the back-end hand-over slot) who share it.
  std::mutex& Mutex() const { return mutex_; }

  std::size_t Size() const;
  std::optional<int> Find(std::string_view key) const;
  // Every entry by text key (what the file would hold).
  std::map<std::string, int> Entries() const;
  void Clear();

  // Replaces the table with the JSON text (one object of integers). On malformed text the table is
  // left empty and the reason is in `error`.
  bool ParseJson(std::string_view text, std::string* error);
  std::string ToJson() const;

  // The file operations below are called on one thread (the main thread).
  //
  // Reads "transpositiontable.json" from the folder. A missing file gives an empty table silently;
  // one that cannot be read or is malformed is reported, renamed aside (so nothing is lost, and no
  // save writes over it) and gives an empty table. Unfinished new files that interrupted saves left
  // are removed.
  void Load(const files::DataFolder& folder, const Log& log);
  // Load on a thread of its own, then "transposition table: " and the number of entries to the log;
  // `log` is called on that thread.
  void StartLoading(const files::DataFolder& folder, Log log);
  // Waits for the load StartLoading began, its log lines included.
  void FinishLoading();
  // Replaces the table with a table file of the user's choice, moving nothing aside; unless it was
  // read, the table is empty (and for an unreadable or malformed file the reason is in `error`).
  FileRead ReadFile(const std::filesystem::path& path, std::string* error);
  // Merges the table into the file `fileName` in the folder and writes the result to a new file that replaces
  // the old one, so that an interrupted save leaves the previous file whole. Of an entry that both
  // hold, the value this table learned since it read or last saved the file wins; every other entry
  // of the file is kept (and joins this table). A file in the way that cannot be read is moved
  // aside first, and when that fails too nothing is written. False (reported) when not saved.
  bool Save(const files::DataFolder& folder, const Log& log, std::string_view fileName = kFileName);

  // The per-match learning.
  void ResetGameHeuristica();
  void AddCase(const std::string& key, int value, const Record& record);
  void OneStepBackTracking(const std::string& key, int numPedrasPlayer, int numPedrasAI, int value,
                           const Record& record, const Log& log);
  void SetHeuristic(const std::string& caso, int value, const Record& record);
  // The seeds in row 1 of a position key (fields 7 to 12; a field that is not a number counts 0).
  static int PecasLadoAI(std::string_view caso);

  // This match's recorded values (a copy), and how many turns recorded them.
  std::vector<int> heuristica() const;
  int heuristicaIndex() const;

 private:
  // Which file on disk the table last read or wrote, to tell whether another copy replaced it.
  struct FileStamp {
    std::uintmax_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static std::optional<FileStamp> StampOf(const std::filesystem::path& path);
  static FileRead ReadEntries(const std::filesystem::path& path, SecaTableEntries& entries,
                              std::string* error);
  // Reads the folder's file as Load does, moving a bad one aside; what to say is added to `lines`.
  static SecaTableEntries ReadFolder(const files::DataFolder& folder, std::optional<FileStamp>& stamp,
                                     std::vector<std::string>& lines);
  void Install(SecaTableEntries entries, std::optional<FileStamp> stamp);
  std::unique_lock<std::mutex> HoldLoaded() const;

  std::optional<int> FindLocked(std::string_view key) const;
  void SetLocked(const std::string& key, int value);
  void SetHeuristicLocked(const std::string& caso, int value, const Record& record);
  void AnaliseChangeinHeuristic(int currentheurist, const Record& record, const Log& log);
  void ManyStepBackTracking(int index, int newValue, const Record& record, const Log& log);

  mutable std::mutex mutex_;
  mutable std::condition_variable loaded_;
  bool loading_ = false;
  std::thread loader_;
  SecaTableEntries entries_;
  // What was learned since the file was read or last saved: these win over the file's on saving.
  SecaTableEntries changed_;
  std::optional<FileStamp> stamp_;
  std::vector<int> heuristica_;
  std::vector<int> capturedPlayer_;
  std::vector<int> capturedAI_;
  std::vector<std::string> gameCases_;
  int heuristicaIndex_ = 0;
};

}  // namespace tabuleiro
