#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace tabuleiro::files {
class DataFolder;
}

namespace tabuleiro::scene {

// A Seca match in progress, as small as it can be: enough to go on from where it was.
struct MatchState {
  int players = 0;  // "numPlayer": 0 against the computer, 1 two on one device
  int level = 0;    // "gLevel"
  std::array<int, 12> board{};
  std::array<int, 2> captured{};
  int vez = 0;
  int moves = 0;

  std::string ToJson() const;
  // Nothing when `text` is not a state this game wrote (or its counts do not add up to 48).
  static std::optional<MatchState> FromJson(std::string_view text);
};

// Keeps the match in progress in the data folder, written anew (atomically) after every move, so
// that a game closed or killed in the middle of a match goes on from there at the next start. On
// "Manager", after Master: at the start it puts a saved match of the same choice back on the board;
// a saved state it cannot read is kept aside under kUnreadableName and the match starts fresh. A
// match that ends, or that the player restarts or leaves, is no longer kept.
class SavedMatch : public engine::Component {
 public:
  static constexpr std::string_view kFileName = "match.json";
  static constexpr std::string_view kUnreadableName = "match.json.unreadable";

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  files::DataFolder* Folder() const;
  bool Seca() const;
  void Resume(const MatchState& state);
  void Save();
  void Forget();

  int savedMoves_ = -1;
  bool quitting_ = false;
};

}  // namespace tabuleiro::scene
