/*
 * Keeps learned values by position key in memory, shares them with other copies of the game
 * through a JSON file, and corrects them as a match goes on. Loads fill a table of their own and
 * swap it in under the mutex. Each learned value goes into both entries_ and changed_, and Save
 * uses changed_ to decide which values win over the file's. Each recorded turn is compared with
 * the one before, and a worse outcome is written back to earlier positions. Methods ending in
 * Locked, Install and the backtracking steps expect the caller to hold the mutex.
 */
#include "opponents/SecaLearnedTable.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/files/DataFolder.h"
#include "platform/files/FileLock.h"
#include "platform/files/FileReader.h"

namespace tabuleiro {
namespace {

// Loading and saving must build the same lock file name, or they would no longer take turns.
constexpr std::string_view kLockSuffix = ".lock";

// Meant for the two failures only: whatever is not malformed is called unreadable. The word also
// becomes part of the kept file's name.
std::string_view Why(SecaLearnedTable::FileRead read) {
  return read == SecaLearnedTable::FileRead::kMalformed ? "malformed" : "unreadable";
}

// Renames a table file that could not be used to a name beside it that no earlier kept-aside file
// uses, so that it is neither lost nor written over. What happened is added to `lines`.
bool MoveAside(const files::DataFolder& folder, std::string_view fileName, SecaLearnedTable::FileRead read,
               const std::string& error, std::string_view outcome, std::vector<std::string>& lines) {
  const std::string base = std::string(fileName) + "." + std::string(Why(read));
  std::error_code code;
  std::filesystem::path aside = folder.PathOf(base);
  // Tries "transpositiontable.json.malformed", then the same with "-2", "-3" and so on. If the
  // check itself fails, exists returns false, the loop ends and the rename reports its own error.
  for (int n = 2; std::filesystem::exists(aside, code); ++n)
    aside = folder.PathOf(base + "-" + std::to_string(n));
  std::filesystem::rename(folder.PathOf(fileName), aside, code);
  const std::string what = "transposition table: " + std::string(Why(read)) + " (" + error + ")";
  if (code) {
    lines.push_back(what + ", and it could not be moved aside (" + code.message() + "); " +
                    std::string(outcome));
    return false;
  }
  lines.push_back(what + ", kept as " + aside.filename().string() + "; " + std::string(outcome));
  return true;
}

}  // namespace

// The loading thread uses this object, and destroying a std::thread that is still joinable ends
// the program.
SecaLearnedTable::~SecaLearnedTable() {
  FinishLoading();
}

std::unique_lock<std::mutex> SecaLearnedTable::HoldLoaded() const {
  std::unique_lock<std::mutex> hold(mutex_);
  // Waiting releases the mutex, which the loading thread needs in order to install its table and
  // clear loading_. The lock is held again on return and passes to the caller.
  loaded_.wait(hold, [this] { return !loading_; });
  return hold;
}

std::size_t SecaLearnedTable::Size() const {
  const std::unique_lock<std::mutex> hold = HoldLoaded();
  return entries_.Size();
}

std::optional<int> SecaLearnedTable::Find(std::string_view key) const {
  const std::unique_lock<std::mutex> hold = HoldLoaded();
  return FindLocked(key);
}

// Apart from Find so that methods already holding the mutex can look up a key; locking it a second
// time on the same thread is not allowed.
std::optional<int> SecaLearnedTable::FindLocked(std::string_view key) const {
  return entries_.Find(key);
}

// Both tables must get the value: one missing from changed_ would lose to the file's value when a
// save merges.
void SecaLearnedTable::SetLocked(const std::string& key, int value) {
  entries_.Set(key, value);
  changed_.Set(key, value);
}

std::map<std::string, int> SecaLearnedTable::Entries() const {
  const std::unique_lock<std::mutex> hold = HoldLoaded();
  return entries_.ByText();
}

// The stamp stays, so if the file has not changed since, the next save skips the merge and writes
// the emptied table over it.
void SecaLearnedTable::Clear() {
  const std::unique_lock<std::mutex> hold = HoldLoaded();
  entries_.Clear();
  changed_.Clear();
}

// Needs the mutex held. An empty stamp makes the next Save read the file and merge before it
// writes.
void SecaLearnedTable::Install(SecaTableEntries entries, std::optional<FileStamp> stamp) {
  entries_ = std::move(entries);
  changed_.Clear();
  stamp_ = stamp;
}

bool SecaLearnedTable::ParseJson(std::string_view text, std::string* error) {
  SecaTableEntries parsed;
  bool given = false;
  const bool read = parsed.ReadJson(
      [&] {
        // The first call hands over the whole text, each later call an empty piece.
        const std::string_view piece = given ? std::string_view() : text;
        given = true;
        return piece;
      },
      error);
  // Drops entries parsed before the error, so that malformed text never leaves half a table.
  if (!read) parsed.Clear();
  const std::unique_lock<std::mutex> hold = HoldLoaded();
  Install(std::move(parsed), std::nullopt);
  return read;
}

std::string SecaLearnedTable::ToJson() const {
  std::string text;
  const std::unique_lock<std::mutex> hold = HoldLoaded();
  entries_.WriteJson([&](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}

// Empty when the file is missing or cannot be examined. The time is in nanoseconds, so that 5 s
// and 7 ns give 5000000007, which tells apart saves made within one second.
std::optional<SecaLearnedTable::FileStamp> SecaLearnedTable::StampOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileStamp{status.st_dev, status.st_ino, static_cast<std::uintmax_t>(status.st_size),
                   status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec};
}

SecaLearnedTable::FileRead SecaLearnedTable::ReadEntries(const std::filesystem::path& path,
                                                         SecaTableEntries& entries, std::string* error) {
  files::FileReader reader(path);
  if (reader.Missing()) return FileRead::kMissing;
  const bool read = reader.Error().empty() && entries.ReadJson([&] { return reader.Next(); }, error);
  // Checked again after parsing, because a read that breaks off midway can look like malformed
  // JSON; the read error takes precedence and replaces the parser's message.
  if (!reader.Error().empty()) {
    if (error != nullptr) *error = reader.Error();
    entries.Clear();
    return FileRead::kUnreadable;
  }
  if (!read) {
    entries.Clear();
    return FileRead::kMalformed;
  }
  return FileRead::kRead;
}

// Touches no member of a table, so it can run on the loading thread without the mutex.
SecaTableEntries SecaLearnedTable::ReadFolder(const files::DataFolder& folder,
                                              std::optional<FileStamp>& stamp,
                                              std::vector<std::string>& lines) {
  const std::filesystem::path path = folder.PathOf(kFileName);
  // Taking turns with the saves of other copies makes their unfinished new files safe to remove; a
  // folder that cannot hold the lock file is only read.
  const files::FileLock lock(folder.PathOf(std::string(kFileName) + std::string(kLockSuffix)));
  if (lock.Held()) {
    if (const int removed = folder.RemoveUnfinishedWrites(kFileName); removed > 0)
      lines.push_back("transposition table: removed " + std::to_string(removed) + " unfinished save(s)");
  }
  // Taken before reading: if the file is replaced meanwhile, the stamp no longer matches and the
  // next save merges the newer file.
  stamp = StampOf(path);
  SecaTableEntries entries;
  std::string error;
  const FileRead read = ReadEntries(path, entries, &error);
  if (read == FileRead::kUnreadable || read == FileRead::kMalformed) {
    MoveAside(folder, kFileName, read, error, "starting empty", lines);
    stamp.reset();
  }
  return entries;
}

void SecaLearnedTable::Load(const files::DataFolder& folder, const Log& log) {
  FinishLoading();
  std::optional<FileStamp> stamp;
  std::vector<std::string> lines;
  SecaTableEntries entries = ReadFolder(folder, stamp, lines);
  {
    const std::unique_lock<std::mutex> hold = HoldLoaded();
    Install(std::move(entries), stamp);
  }
  // Logged after the mutex is released, so `log` may call the table.
  for (const std::string& line : lines) log(line);
}

void SecaLearnedTable::StartLoading(const files::DataFolder& folder, Log log) {
  // An earlier thread must be joined first, as assigning to a joinable std::thread ends the
  // program.
  FinishLoading();
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    // Set before the thread starts, so that a lookup made right after this call already waits.
    loading_ = true;
  }
  // The thread owns copies of the folder and the log, since the caller's may be gone before it
  // finishes.
  loader_ = std::thread([this, folder = files::DataFolder(folder), log = std::move(log)] {
    std::optional<FileStamp> stamp;
    std::vector<std::string> lines;
    SecaTableEntries entries = ReadFolder(folder, stamp, lines);
    lines.push_back("transposition table: " + std::to_string(entries.Size()));
    // Said before the table is taken into use, so that whoever waited for it finds them said.
    for (const std::string& line : lines) log(line);
    {
      // HoldLoaded would wait here forever, because only this thread clears loading_. Installing
      // and clearing under one hold means that whoever wakes sees the new table.
      const std::lock_guard<std::mutex> hold(mutex_);
      Install(std::move(entries), stamp);
      loading_ = false;
    }
    loaded_.notify_all();
  });
}

// Does nothing when no thread was started or it was joined already. Must not be called with the
// mutex held, which the loading thread needs to finish.
void SecaLearnedTable::FinishLoading() {
  if (loader_.joinable()) loader_.join();
}

SecaLearnedTable::FileRead SecaLearnedTable::ReadFile(const std::filesystem::path& path, std::string* error) {
  FinishLoading();
  const std::optional<FileStamp> stamp = StampOf(path);
  SecaTableEntries entries;
  const FileRead read = ReadEntries(path, entries, error);
  const std::unique_lock<std::mutex> hold = HoldLoaded();
  // If the chosen file is not the one a later Save writes, the stamps differ and that save merges.
  Install(std::move(entries), read == FileRead::kRead ? stamp : std::nullopt);
  return read;
}

bool SecaLearnedTable::Save(const files::DataFolder& folder, const Log& log, std::string_view fileName) {
  std::vector<std::string> lines;
  const auto report = [&](bool saved) {
    for (const std::string& line : lines) log(line);
    return saved;
  };
  const auto fail = [&](const std::string& why) {
    lines.push_back("transposition table: not saved: " + why);
    return report(false);
  };
  // The loading thread takes the file's lock too: it must be done before this save takes it.
  FinishLoading();
  const std::filesystem::path path = folder.PathOf(fileName);
  std::string error;
  if (path.empty()) return fail("not a plain file name: \"" + std::string(fileName) + "\"");
  if (!folder.Ensure(&error)) return fail("data folder " + folder.Root().string() + ": " + error);
  // Held from before the stamp check until after the write, so that no other copy's save can slip
  // in between and be overwritten.
  const files::FileLock lock(folder.PathOf(std::string(fileName) + std::string(kLockSuffix)), &error);
  if (!lock.Held()) return fail(error);
  folder.RemoveUnfinishedWrites(fileName);

  // Held until the return, final log lines included, so `log` must not call back into the table's
  // locking methods.
  const std::unique_lock<std::mutex> hold = HoldLoaded();
  // What another copy saved since this table read or wrote the file joins it, except where this one
  // learned a value of its own.
  if (!stamp_ || StampOf(path) != stamp_) {
    SecaTableEntries disk;
    const FileRead read = ReadEntries(path, disk, &error);
    if ((read == FileRead::kUnreadable || read == FileRead::kMalformed) &&
        !MoveAside(folder, fileName, read, error, "not saved over", lines))
      return report(false);
    // If this table loaded 3 and the file now says 5, 5 is taken, unless the key was learned here.
    // Writing straight to entries_ keeps the file's values from counting as learned.
    disk.packed.ForEach([&](std::uint64_t key, int value) {
      if (changed_.packed.Find(key) == nullptr) entries_.packed.Set(key, value);
    });
    for (const auto& [key, value] : disk.verbatim) {
      if (!changed_.verbatim.contains(key)) entries_.verbatim[key] = value;
    }
  }
  // On failure changed_ and stamp_ stay as they were, so a later save still knows which values are
  // its own.
  if (!folder.WriteAtomically(
          fileName, [&](const files::DataFolder::Writer& write) { return entries_.WriteJson(write); },
          &error))
    return fail(error);
  changed_.Clear();
  stamp_ = StampOf(path);
  return report(true);
}

// The lists and the index are reset together, because the index is used as a position in all of
// them.
void SecaLearnedTable::ResetGameHeuristica() {
  std::lock_guard<std::mutex> hold(mutex_);
  heuristica_.clear();
  capturedAI_.clear();
  capturedPlayer_.clear();
  gameCases_.clear();
  heuristicaIndex_ = 0;
}

void SecaLearnedTable::AddCase(const std::string& key, int value, const Record& record) {
  const std::unique_lock<std::mutex> hold = HoldLoaded();
  // Handed over on every call, even if the table already holds the value. Unlike
  // SetHeuristicLocked, an unknown key is stored even with the value 0.
  record(key, value);
  const std::optional<int> stored = FindLocked(key);
  if (!stored || *stored != value) SetLocked(key, value);
}

void SecaLearnedTable::OneStepBackTracking(const std::string& key, int numPedrasPlayer, int numPedrasAI,
                                           int value, const Record& record, const Log& log) {
  const std::unique_lock<std::mutex> hold = HoldLoaded();
  heuristica_.push_back(value);
  capturedAI_.push_back(numPedrasAI);
  capturedPlayer_.push_back(numPedrasPlayer);
  gameCases_.push_back(key);
  // Until it is incremented below, the index points at the turn just added. The first two turns
  // are only recorded; comparison starts with the third.
  if (heuristicaIndex_ > 1) AnaliseChangeinHeuristic(value, record, log);
  ++heuristicaIndex_;
}

void SecaLearnedTable::AnaliseChangeinHeuristic(int currentheurist, const Record& record, const Log& log) {
  const int i = heuristicaIndex_;
  // With the AI count unchanged, the player's up by 3 and a current value of 2, delta is -3 and
  // observed -1. If the previous turn was valued 4, its position now gets -1.
  const int delta = (capturedAI_[i] - capturedAI_[i - 1]) - (capturedPlayer_[i] - capturedPlayer_[i - 1]);
  const int observed = delta + currentheurist;
  if (observed >= heuristica_[i - 1]) return;
  log("Diff heurist current:  " + std::to_string(currentheurist) +
      " Previous: " + std::to_string(heuristica_[i - 1]) + " last iter: " + std::to_string(delta));
  SetHeuristicLocked(gameCases_[i - 1], observed, record);
  ManyStepBackTracking(i - 2, observed, record, log);
}

void SecaLearnedTable::ManyStepBackTracking(int index, int newValue, const Record& record, const Log& log) {
  for (int k = index; k >= 0; --k) {
    // Stops at the first earlier position whose row 1 does not hold exactly one seed.
    if (PecasLadoAI(gameCases_[k]) != 1) return;
    log("many step backtracking: " + gameCases_[k] + " index: " + std::to_string(k));
    SetHeuristicLocked(gameCases_[k], newValue, record);
  }
}

void SecaLearnedTable::SetHeuristic(const std::string& caso, int value, const Record& record) {
  const std::unique_lock<std::mutex> hold = HoldLoaded();
  SetHeuristicLocked(caso, value, record);
}

void SecaLearnedTable::SetHeuristicLocked(const std::string& caso, int value, const Record& record) {
  const std::optional<int> stored = FindLocked(caso);
  // An unknown key counts as 0, so a 0 is stored only to replace another value; the pair is
  // recorded either way.
  if (stored ? *stored != value : value != 0) SetLocked(caso, value);
  record(caso, value);
}

int SecaLearnedTable::PecasLadoAI(std::string_view caso) {
  int seeds = 0;
  int field = 0;
  std::size_t begin = 0;
  // The bound includes the size itself, so that an empty last field is still visited.
  while (begin <= caso.size()) {
    std::size_t end = caso.find('_', begin);
    if (end == std::string_view::npos) end = caso.size();
    ++field;
    if (field >= 7 && field <= 12) {
      const std::string_view text = caso.substr(begin, end - begin);
      int value = 0;
      const auto [rest, status] = std::from_chars(text.data(), text.data() + text.size(), value);
      // The whole field must be a number: "3x", an empty field or one too large for int adds
      // nothing.
      if (status == std::errc() && rest == text.data() + text.size()) seeds += value;
    }
    begin = end + 1;
  }
  return seeds;
}

std::vector<int> SecaLearnedTable::heuristica() const {
  // Takes the mutex directly, as the learning lists do not depend on the load.
  std::lock_guard<std::mutex> hold(mutex_);
  return heuristica_;
}

int SecaLearnedTable::heuristicaIndex() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return heuristicaIndex_;
}

}  // namespace tabuleiro
