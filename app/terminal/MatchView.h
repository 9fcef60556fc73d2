#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabuleiro::engine {
class Engine;
class Button;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro::app::terminal {

// What the terminal shows of the game scene, read from the scene graph each frame: the pits and
// their counts as the scoreboard labels show them (or as seeds lie, when there are no labels),
// the stores, the players, whose turn it is, the pit a hint points at, the texts of the shown panels
// and the shown buttons.
struct MatchView {
  struct Pit {
    engine::SceneObject* object = nullptr;
    int count = -1;        // -1: unknown
    bool covered = false;  // a shown panel lies over it, so a tap there would not reach it
    int owner = -1;        // the player whose colour its label shows (Nuvi); -1: no owner shown
  };
  // The result screen, laid out as one card: what it says of each player and how it was counted.
  struct Result {
    std::string caption;  // "You won!"
    std::string variant;
    std::array<std::string, 2> names, levels, totals;  // levels in words ("level 2")
    std::string how;  // how a match that ended early was counted; empty otherwise
  };
  struct ButtonItem {
    engine::Button* button = nullptr;
    std::string label;
    std::string name;  // its object's ("ButtonHint")
  };

  std::array<Pit, 12> pits;  // by ring index: row 0 pits 0..5, then row 1
  std::array<int, 2> stores{-1, -1};
  std::array<std::string, 2> names;
  std::array<std::string, 2> levels;
  int turn = -1;                // -1: nobody's marker is shown
  int hint = -1;                // ring index of the pit under the shown hint marker; -1: none
  int lastMove = -1;            // ring index of the pit the last move came from; -1: none
  std::array<int, 12> taken{};  // seeds a capture is taking from each pit just now
  int refused = -1;             // ring index of a touched pit that played nothing just now
  // The lines that follow the moves first: why a touch played nothing, the last move ("Last move:
  // Player 2, pit 4 of the far row, took 3"), a hint ("Hint: pit 4"); then the shown panels' texts.
  std::vector<std::string> panelTexts;
  std::vector<ButtonItem> buttons;  // interactable ones, in drawing order
  std::optional<Result> result;     // the result screen is shown; its texts are not in panelTexts
  bool farRowPlayable = false;      // two people share the device, or Nuvi
  bool ownersShown = false;         // the labels show who owns each pit (Nuvi)

  static MatchView Read(const engine::Engine& engine);
  // The on-screen column (0 at the left) of a pit: row 0 runs left to right, row 1 right to left.
  static int Column(int ring) { return ring < 6 ? ring : 11 - ring; }
  static int RingAt(int row, int column) { return row == 0 ? column : 11 - column; }
  // "pit 4", "pit 4 of the far row": counted from the left, as the keys of the near row are.
  static std::string PitWords(const engine::Engine& engine, int ring);
  // The text `key` of the game scenes' language document in the player's language, its marks
  // filled with `values` ("level {0}").
  static std::string Words(const engine::Engine& engine, std::string_view key,
                           std::initializer_list<std::string> values = {});
};

}  // namespace tabuleiro::app::terminal
