/*
 * Turns a match record into one line of JSON and back, and keeps such records as numbered files in
 * a data folder. Save lists the folder, takes the number after the highest one and writes the text
 * there. Recent walks the same list from the newest down, reading each file through FromJson,
 * which refuses text that does not fit. ToJson and FromJson share their field names by hand, so a
 * field changed in one must be changed in the other.
 */
#include "core/MatchRecord.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/files/DataFolder.h"

namespace tabuleiro {

namespace {

constexpr int kSeeds = 48;
constexpr int kNumberDigits = 6;

// The length is tested first, so the three indexes exist. "1-5" passes; "1-6" and "01-5" do not.
bool ValidPit(std::string_view pit) {
  return pit.size() == 3 && (pit[0] == '0' || pit[0] == '1') && pit[1] == '-' && pit[2] >= '0' &&
         pit[2] <= '5';
}

bool InRange(int value, int low, int high) {
  return value >= low && value <= high;
}

// The number of a record's file name, or nothing for any other name.
std::optional<int> NumberOf(std::string_view name) {
  if (!name.starts_with(MatchRecord::kPrefix) || !name.ends_with(MatchRecord::kSuffix)) return std::nullopt;
  // The prefix ends in "-" and the suffix starts with ".", so the two cannot overlap in a name
  // that has both, and this length cannot drop below zero.
  const std::string_view digits = name.substr(
      MatchRecord::kPrefix.size(), name.size() - MatchRecord::kPrefix.size() - MatchRecord::kSuffix.size());
  if (digits.size() != kNumberDigits) return std::nullopt;
  int number = 0;
  const auto [end, code] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars accepts a minus sign and stops at the first character that is not a digit, so
  // "-00001" is refused by its value and "12a456" by where the reading ended.
  if (code != std::errc() || end != digits.data() + digits.size() || number <= 0) return std::nullopt;
  return number;
}

std::string NameOf(int number) {
  char digits[16];
  // Padded with zeros to the six digits that NumberOf demands: 42 gives "record-000042.json".
  std::snprintf(digits, sizeof digits, "%0*d", kNumberDigits, number);
  return std::string(MatchRecord::kPrefix) + digits + std::string(MatchRecord::kSuffix);
}

}  // namespace

std::string MatchRecord::ToJson() const {
  // The ordered type writes the fields in the order given here. A tap becomes an object such as
  // {"tap":"0-3","by":0}.
  nlohmann::ordered_json moves = nlohmann::ordered_json::array();
  for (const Tap& tap : taps) moves.push_back({{"tap", tap.pit}, {"by", tap.by}});
  const nlohmann::ordered_json json = {
      {"version", kVersion},           {"variant", variant}, {"numPlayer", players}, {"gLevel", level},
      {"firstPlayer", firstPlayer},    {"taps", moves},      {"totals", totals},     {"undos", undos},
      {"endedByChoice", endedByChoice}};
  return json.dump() + "\n";
}

std::optional<MatchRecord> MatchRecord::FromJson(std::string_view text, std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<MatchRecord> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // With exceptions turned off, damaged text comes back as a discarded value instead of throwing;
  // this call stands outside the try block.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return fail("not JSON (cut short or damaged)");
  if (!json.is_object()) return fail("not a match record");
  try {
    // The version is tested before the other fields, so a record of another version is reported as
    // that and not as one with a missing field.
    if (json.at("version").get<int>() != kVersion)
      return fail("version " + json.at("version").dump() + " is not " + std::to_string(kVersion));
    MatchRecord record;
    record.variant = json.at("variant").get<int>();
    record.players = json.at("numPlayer").get<int>();
    record.level = json.at("gLevel").get<int>();
    record.firstPlayer = json.at("firstPlayer").get<int>();
    record.totals = json.at("totals").get<std::array<int, 2>>();
    // These two fields may be absent and then take their defaults; a value of the wrong type still
    // throws and ends in the catch below.
    record.undos = json.value("undos", 0);
    record.endedByChoice = json.value("endedByChoice", false);
    for (const nlohmann::json& move : json.at("taps")) {
      Tap tap{move.at("tap").get<std::string>(), move.at("by").get<int>()};
      if (!ValidPit(tap.pit) || !InRange(tap.by, 0, 1)) return fail("a tap is not a pit: " + move.dump());
      record.taps.push_back(std::move(tap));
    }
    if (!InRange(record.variant, 0, 2) || !InRange(record.players, 0, 1) || !InRange(record.level, 0, 2) ||
        !InRange(record.firstPlayer, 0, 1) || record.undos < 0)
      return fail("a set-up value is out of range");
    if (record.totals[0] < 0 || record.totals[1] < 0 || record.totals[0] + record.totals[1] > kSeeds)
      return fail("the totals are more than the 48 seeds");
    return record;
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("a field is missing or of the wrong type: ") + e.what());
  }
}

std::string MatchRecord::Outcome() const {
  if (totals[0] == totals[1]) return "draw";
  return totals[0] > totals[1] ? "win" : "lose";
}

std::vector<std::string> MatchRecord::List(const files::DataFolder& folder) {
  std::vector<std::pair<int, std::string>> found;
  std::error_code code;
  // A folder that cannot be opened gives an empty list, and an error on the way ends the walk with
  // the names found so far.
  for (std::filesystem::directory_iterator it(folder.Root(), code), end; !code && it != end;
       it.increment(code)) {
    const std::string name = it->path().filename().string();
    if (const std::optional<int> number = NumberOf(name)) found.emplace_back(*number, name);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> names;
  for (auto& [number, name] : found) names.push_back(std::move(name));
  return names;
}

std::optional<std::string> MatchRecord::Save(const files::DataFolder& folder, const MatchRecord& record,
                                             std::string* error) {
  const std::vector<std::string> names = List(folder);
  // List returns only names that NumberOf accepts, so the result can be dereferenced. Gaps are not
  // filled: with records 1 and 7 present, the next is 8.
  const int next = names.empty() ? 1 : *NumberOf(names.front()) + 1;
  const std::string name = NameOf(next);
  if (!folder.WriteTextAtomically(name, record.ToJson(), error)) return std::nullopt;
  return name;
}

std::vector<MatchRecord> MatchRecord::Recent(const files::DataFolder& folder, std::size_t count,
                                             engine::Log& log) {
  std::vector<MatchRecord> records;
  for (const std::string& name : List(folder)) {
    // Only records that were read count towards the limit, so a damaged file is made up for by an
    // older one. A count of 0 reads no file.
    if (records.size() == count) break;
    const std::optional<std::string> text = folder.ReadText(name);
    std::string why = "it cannot be read";
    // FromJson replaces the reason with its own; the first wording stays only when the file gave
    // no text.
    std::optional<MatchRecord> record = text ? FromJson(*text, &why) : std::nullopt;
    if (!record) {
      log.Write("MatchRecord: " + name + " is left out: " + why);
      continue;
    }
    records.push_back(std::move(*record));
  }
  return records;
}

}  // namespace tabuleiro
