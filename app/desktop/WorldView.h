#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/desktop/WorldProjection.h"

namespace tabuleiro::engine {
class Engine;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro::app::desktop {

// What the world looks like this frame, in output pixels: read from the scene graph, drawn by
// WorldRenderer and hit-tested by the pointer input.
struct WorldView {
  struct Pit {
    engine::SceneObject* object = nullptr;
    int row = 0, index = 0;
    ScreenPoint center;
    float radius = 0;
  };
  struct Seed {
    ScreenPoint center;
    float radiusX = 0, radiusY = 0;  // pixels
    float height = 0;                // world units above the board
    float angle = 0;                 // radians
    std::uint32_t look = 0;          // picks the stone's colour; stable for a seed
  };
  struct Hand {
    int number = 0;
    ScreenPoint fingertips;
    ScreenPoint forward;  // unit direction the fingers point, on screen
    float height = 0;     // world units above the board
    float closed = 0;     // 0 open, 1 a fist holding seeds
    float pixelsPerUnit = 0;
  };
  // The hint marker over a pit: drawn as a ring round the pit and an arrow above it.
  struct Hint {
    ScreenPoint center;
    float radius = 0;  // the pit's, in pixels
  };
  // The marks that follow the moves (MoveMarks), on their pits.
  struct Mark {
    ScreenPoint center;
    float radius = 0;  // the pit's, in pixels
    int player = 0;    // who played the move, or whose store takes a capture
    float phase = 0;   // 0 when the mark appears, 1 when it goes (0 for the last move)
  };
  struct Board {
    bool present = false;
    ScreenPoint center;
    float width = 0, depth = 0;  // pixels
    float angle = 0;             // radians, the row direction on screen
  };
  // A player's store at an end of the board ("Store0", "Store1").
  struct Store {
    int player = 0;
    ScreenPoint center;
    float halfWidth = 0, halfLength = 0, corner = 0;  // pixels, across and along the board's ends
  };

  Board board;
  std::vector<Pit> pits;  // ring order where present
  std::vector<Store> stores;
  std::vector<Seed> seeds;
  std::vector<Hand> hands;
  std::vector<Hint> hints;
  std::vector<Mark> lastMove;  // the pit the last move was played from (none or one)
  std::vector<Mark> captures;  // pits a move captures, flashing
  std::vector<Mark> refused;   // a touched pit that played nothing, shaking
  float pixelsPerUnit = 0;

  // The pit under a point, nullptr when there is none.
  const Pit* PitAt(ScreenPoint point) const;

  // Reads the board, pits ("0-0".."1-5"), stores, shown seeds (rigid bodies), shown hands ("Mao0".."Mao3")
  // shown hint markers (scene::HintMarker) and the move marks.
  static WorldView Read(const engine::Engine& engine, const WorldProjection& projection);
};

}  // namespace tabuleiro::app::desktop
