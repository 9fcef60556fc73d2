#pragma once

#include <SDL.h>

#include <array>

#include "app/desktop/BoardTexture.h"
#include "app/desktop/Letterbox.h"
#include "app/desktop/Painter.h"
#include "app/desktop/WorldView.h"

namespace tabuleiro::app::desktop {

// Draws the world as the camera sees it: the table, the wooden board with its carved pits, the
// seeds as shaded stones with soft shadows, the hint marker, the move marks, and the hands.
class WorldRenderer {
 public:
  WorldRenderer(SDL_Renderer* renderer, bool synchronousBoard)
      : renderer_(renderer), board_(renderer, synchronousBoard) {}

  // `time` (seconds, any clock that moves with the frames) eases the hands' gestures and moves the
  // glows; the engine's real time keeps screenshots the same from run to run.
  void Draw(Painter& painter, const WorldView& view, const Letterbox& viewport,
            const WorldView::Pit* highlighted, double time);

 private:
  void DrawTable(Painter& painter, const Letterbox& viewport);
  void DrawBoard(Painter& painter, const WorldView& view, const Letterbox& viewport);
  static void DrawSeeds(Painter& painter, const WorldView& view);
  static void DrawHighlight(Painter& painter, const WorldView::Pit& pit, double time);
  static void DrawMarks(Painter& painter, const WorldView& view, double time);
  static void DrawHintRing(Painter& painter, const WorldView::Hint& hint, double time);
  static void DrawHintArrow(Painter& painter, const WorldView::Hint& hint, double time);
  BoardLayout LayoutFor(const WorldView& view, const Letterbox& viewport) const;

  SDL_Renderer* renderer_;
  BoardTexture board_;
  std::array<float, 4> shownClosure_{};  // the hands' gestures, eased toward what they do
  double lastTime_ = -1;
};

}  // namespace tabuleiro::app::desktop
