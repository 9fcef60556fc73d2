#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace tabuleiro {
class RulesNuvi;
}
namespace tabuleiro::files {
class DataFolder;
}

namespace tabuleiro::scene {

// A match in progress, as small as it can be: enough to go on from where it was.
struct MatchState {
  // Nuvi's own state between its moves: the round, the pits player 0 owns and who opens the next
  // round.
  struct Nuvi {
    int round = 1;
    int conquista = 6;
    int firstPlayer = 0;
    bool operator==(const Nuvi&) const = default;
  };

  int variant = 1;                // "tipoJogo": 0 Pia, 1 Seca, 2 Nuvi
  int players = 0;                // "numPlayer": 0 against the computer, 1 two on one device
  int level = 0;                  // "gLevel"
  std::array<int, 12> board{};    // by ring index (Nuvi: its rules' board)
  std::array<int, 2> captured{};  // Nuvi: the seeds each player took in this round
  int vez = 0;
  int moves = 0;
  std::optional<Nuvi> nuvi;  // Nuvi's, and only Nuvi's

  std::string ToJson() const;
  // Nothing when `text` is not a state this game wrote: not JSON, a version or variant it does not
  // know, counts that do not add up to 48, a Pia match already over.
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

  // The match kept in `folder`, when there is one this game can read.
  static std::optional<MatchState> Peek(const files::DataFolder& folder);
  // Gives the kept match up.
  static void Discard(const files::DataFolder& folder);

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  files::DataFolder* Folder() const;
  bool Kept() const;
  int Variant() const;
  RulesNuvi* Nuvi() const;
  // The board is as its counts say (no move or change of round under way), and the match is over.
  bool AtRest() const;
  bool Over() const;
  void Resume(const MatchState& state);
  // Nuvi's rules set their match up when they start, after this component: its part of the state
  // goes in on the first frame.
  void ResumeNuvi(const MatchState& state);
  void Save();
  void Forget();

  int savedMoves_ = -1;
  int savedRound_ = 0;
  std::optional<MatchState> pendingNuvi_;
  bool quitting_ = false;
};

}  // namespace tabuleiro::scene
