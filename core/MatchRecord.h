#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabuleiro::files {
class DataFolder;
}
namespace tabuleiro::engine {
class Log;
}

namespace tabuleiro {

// A finished offline match as its set-up and its taps, enough to play it again: a small versioned
// JSON file in the data folder, "record-NNNNNN.json" (numbered from 1, so the last has the highest
// number), written atomically when the match ends.
struct MatchRecord {
  struct Tap {
    std::string pit;  // the pit object touched: "R-P", row 0 or 1 and pit 0 to 5
    int by = 0;       // the player who moved: 0 the local player, 1 the opponent
  };

  static constexpr int kVersion = 1;
  static constexpr std::string_view kPrefix = "record-";
  static constexpr std::string_view kSuffix = ".json";

  int variant = 1;      // "tipoJogo"
  int players = 0;      // "numPlayer": 0 against the computer, 1 two on one device
  int level = 0;        // "gLevel"
  int firstPlayer = 0;  // "firstPlayer" when the match began
  std::vector<Tap> taps;
  std::array<int, 2> totals{};  // the final totals of player 0 and player 1
  int undos = 0;                // moves taken back during the match
  // The players ended it before it was played out (a decided match or a repeated position), at
  // the question shown after the last tap.
  bool endedByChoice = false;

  std::string ToJson() const;
  // The record in `text`, or nothing with the reason in `error` when it is not one this game
  // wrote (cut short, malformed, another version, impossible values).
  static std::optional<MatchRecord> FromJson(std::string_view text, std::string* error = nullptr);
  // "win", "lose" or "draw" for player 0.
  std::string Outcome() const;

  // The file names of the records in `folder`, the newest first.
  static std::vector<std::string> List(const files::DataFolder& folder);
  // Writes `record` as the next record of `folder`; its file name, or nothing (with the reason in
  // `error`).
  static std::optional<std::string> Save(const files::DataFolder& folder, const MatchRecord& record,
                                         std::string* error = nullptr);
  // Up to `count` of the newest records that can be read; each one that cannot is named in `log`
  // and left where it is.
  static std::vector<MatchRecord> Recent(const files::DataFolder& folder, std::size_t count,
                                         engine::Log& log);
};

}  // namespace tabuleiro
