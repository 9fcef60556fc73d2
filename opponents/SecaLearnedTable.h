#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "opponents/PackedPositionMap.h"

namespace tabuleiro {
namespace files {
class DataFolder;
}

// The Seca opponent's learned position values (position key → value for row 1) and this match's
// learning lists, behind one lock. Board keys are kept packed for the search; any other key read
// from the file is kept as text, so that saving writes back everything that was loaded.
//
// Every public operation takes the lock itself, except that a search reads the packed entries
// through WithEntries, which holds the lock for as long as the search runs.
class SecaLearnedTable {
 public:
  static constexpr std::string_view kFileName = "transpositiontable.json";

  using Log = std::function<void(const std::string& line)>;
  // The hand-over of a learned pair to the back end (QueryManager.CallAddStatetoCloudJson); it is
  // called with the table's lock held, which is also the lock of the hand-over slot.
  using Record = std::function<void(const std::string& key, int value)>;

  // Runs `read` on the packed entries with the lock held.
  template <typename Read>
  decltype(auto) WithEntries(Read&& read) const {
    std::lock_guard<std::mutex> hold(mutex_);
    return read(static_cast<const PackedPositionMap&>(packed_));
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

  // Reads "transpositiontable.json" from the folder. A missing file gives an empty table silently; a
  // malformed one is reported, renamed aside (so nothing is lost) and gives an empty table.
  void Load(const files::DataFolder& folder, const Log& log);
  // Writes the whole table to a new file and renames it over the old one, so that an interrupted
  // save leaves the previous file whole. False (reported) when the file cannot be written.
  bool Save(const files::DataFolder& folder, const Log& log) const;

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
  std::optional<int> FindLocked(std::string_view key) const;
  void SetLocked(const std::string& key, int value);
  void SetHeuristicLocked(const std::string& caso, int value, const Record& record);
  void AnaliseChangeinHeuristic(int currentheurist, const Record& record, const Log& log);
  void ManyStepBackTracking(int index, int newValue, const Record& record, const Log& log);

  mutable std::mutex mutex_;
  PackedPositionMap packed_;
  std::map<std::string, int, std::less<>> verbatim_;
  std::vector<int> heuristica_;
  std::vector<int> capturedPlayer_;
  std::vector<int> capturedAI_;
  std::vector<std::string> gameCases_;
  int heuristicaIndex_ = 0;
};

}  // namespace tabuleiro
