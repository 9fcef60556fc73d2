#include "opponents/SecaLearnedTable.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "opponents/SecaPositionKey.h"
#include "platform/files/DataFolder.h"

namespace tabuleiro {
namespace {

// A name beside the table file that no earlier kept-aside file uses.
std::filesystem::path AsideName(const files::DataFolder& folder) {
  const std::string base = std::string(SecaLearnedTable::kFileName) + ".malformed";
  std::error_code code;
  std::filesystem::path candidate = folder.PathOf(base);
  for (int n = 2; std::filesystem::exists(candidate, code); ++n) {
    candidate = folder.PathOf(base + "-" + std::to_string(n));
  }
  return candidate;
}

}  // namespace

std::size_t SecaLearnedTable::Size() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return packed_.Size() + verbatim_.size();
}

std::optional<int> SecaLearnedTable::Find(std::string_view key) const {
  std::lock_guard<std::mutex> hold(mutex_);
  return FindLocked(key);
}

std::optional<int> SecaLearnedTable::FindLocked(std::string_view key) const {
  if (const auto packed = SecaPositionKey::PackText(key)) {
    const int* value = packed_.Find(*packed);
    return value == nullptr ? std::nullopt : std::optional<int>(*value);
  }
  const auto found = verbatim_.find(key);
  return found == verbatim_.end() ? std::nullopt : std::optional<int>(found->second);
}

void SecaLearnedTable::SetLocked(const std::string& key, int value) {
  if (const auto packed = SecaPositionKey::PackText(key)) {
    packed_.Set(*packed, value);
  } else {
    verbatim_[key] = value;
  }
}

std::map<std::string, int> SecaLearnedTable::Entries() const {
  std::lock_guard<std::mutex> hold(mutex_);
  std::map<std::string, int> entries(verbatim_.begin(), verbatim_.end());
  packed_.ForEach([&](std::uint64_t key, int value) { entries[SecaPositionKey::TextOfPacked(key)] = value; });
  return entries;
}

void SecaLearnedTable::Clear() {
  std::lock_guard<std::mutex> hold(mutex_);
  packed_.Clear();
  verbatim_.clear();
}

bool SecaLearnedTable::ParseJson(std::string_view text, std::string* error) {
  const auto fail = [&](std::string why) {
    if (error != nullptr) *error = std::move(why);
    return false;
  };
  Clear();
  const nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) return fail("not JSON");
  if (!parsed.is_object()) return fail("not a JSON object");
  for (const auto& [key, value] : parsed.items()) {
    if (!value.is_number_integer()) return fail("the value of \"" + key + "\" is not an integer");
    const bool fits =
        value.is_number_unsigned()
            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
            : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                  value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) return fail("the value of \"" + key + "\" is out of range");
  }
  std::lock_guard<std::mutex> hold(mutex_);
  for (const auto& [key, value] : parsed.items()) SetLocked(key, value.get<int>());
  return true;
}

std::string SecaLearnedTable::ToJson() const {
  std::vector<std::pair<std::uint64_t, int>> boards;
  std::string text = "{";
  {
    std::lock_guard<std::mutex> hold(mutex_);
    boards.reserve(packed_.Size());
    packed_.ForEach([&](std::uint64_t key, int value) { boards.emplace_back(key, value); });
    for (const auto& [key, value] : verbatim_) {
      if (text.size() > 1) text += ',';
      text += nlohmann::json(key).dump();
      text += ':';
      text += std::to_string(value);
    }
  }
  // Board keys need no escaping; sorting them keeps the file the same for the same table.
  std::sort(boards.begin(), boards.end());
  text.reserve(text.size() + boards.size() * 40);
  for (const auto& [key, value] : boards) {
    if (text.size() > 1) text += ',';
    text += '"';
    text += SecaPositionKey::TextOfPacked(key);
    text += "\":";
    text += std::to_string(value);
  }
  text += '}';
  return text;
}

void SecaLearnedTable::Load(const files::DataFolder& folder, const Log& log) {
  Clear();
  const std::filesystem::path path = folder.PathOf(kFileName);
  std::error_code code;
  if (!std::filesystem::exists(path, code)) return;
  const std::optional<std::string> text = folder.ReadText(kFileName);
  if (!text) {
    log("transposition table: cannot read " + path.string() + "; starting empty");
    return;
  }
  std::string error;
  if (ParseJson(*text, &error)) return;
  const std::filesystem::path aside = AsideName(folder);
  std::filesystem::rename(path, aside, code);
  if (code) {
    log("transposition table: malformed (" + error + "), and it could not be moved aside (" + code.message() +
        "); starting empty");
  } else {
    log("transposition table: malformed (" + error + "), kept as " + aside.filename().string() +
        "; starting empty");
  }
}

bool SecaLearnedTable::Save(const files::DataFolder& folder, const Log& log) const {
  // The text is made under the lock; the slow disk work is not.
  const std::string text = ToJson();
  std::string error;
  if (folder.WriteTextAtomically(kFileName, text, &error)) return true;
  log("transposition table: not saved: " + error);
  return false;
}

void SecaLearnedTable::ResetGameHeuristica() {
  std::lock_guard<std::mutex> hold(mutex_);
  heuristica_.clear();
  capturedAI_.clear();
  capturedPlayer_.clear();
  gameCases_.clear();
  heuristicaIndex_ = 0;
}

void SecaLearnedTable::AddCase(const std::string& key, int value, const Record& record) {
  std::lock_guard<std::mutex> hold(mutex_);
  record(key, value);
  const std::optional<int> stored = FindLocked(key);
  if (!stored || *stored != value) SetLocked(key, value);
}

void SecaLearnedTable::OneStepBackTracking(const std::string& key, int numPedrasPlayer, int numPedrasAI,
                                           int value, const Record& record, const Log& log) {
  std::lock_guard<std::mutex> hold(mutex_);
  heuristica_.push_back(value);
  capturedAI_.push_back(numPedrasAI);
  capturedPlayer_.push_back(numPedrasPlayer);
  gameCases_.push_back(key);
  if (heuristicaIndex_ > 1) AnaliseChangeinHeuristic(value, record, log);
  ++heuristicaIndex_;
}

void SecaLearnedTable::AnaliseChangeinHeuristic(int currentheurist, const Record& record, const Log& log) {
  const int i = heuristicaIndex_;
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
    if (PecasLadoAI(gameCases_[k]) != 1) return;
    log("many step backtracking: " + gameCases_[k] + " index: " + std::to_string(k));
    SetHeuristicLocked(gameCases_[k], newValue, record);
  }
}

void SecaLearnedTable::SetHeuristic(const std::string& caso, int value, const Record& record) {
  std::lock_guard<std::mutex> hold(mutex_);
  SetHeuristicLocked(caso, value, record);
}

void SecaLearnedTable::SetHeuristicLocked(const std::string& caso, int value, const Record& record) {
  const std::optional<int> stored = FindLocked(caso);
  if (stored ? *stored != value : value != 0) SetLocked(caso, value);
  record(caso, value);
}

int SecaLearnedTable::PecasLadoAI(std::string_view caso) {
  int seeds = 0;
  int field = 0;
  std::size_t begin = 0;
  while (begin <= caso.size()) {
    std::size_t end = caso.find('_', begin);
    if (end == std::string_view::npos) end = caso.size();
    ++field;
    if (field >= 7 && field <= 12) {
      const std::string_view text = caso.substr(begin, end - begin);
      int value = 0;
      const auto [rest, status] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (status == std::errc() && rest == text.data() + text.size()) seeds += value;
    }
    begin = end + 1;
  }
  return seeds;
}

std::vector<int> SecaLearnedTable::heuristica() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return heuristica_;
}

int SecaLearnedTable::heuristicaIndex() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return heuristicaIndex_;
}

}  // namespace tabuleiro
