#pragma once

#include "app/desktop/Painter.h"
#include "app/desktop/WorldView.h"

namespace tabuleiro::app::desktop {

// A sowing hand seen from above, back of the hand up: forearm in a sleeve, palm, four fingers and
// a thumb, drawn from rounded shapes lit from the upper left. `closed` curls the fingers into a
// fist. Hands 0 and 1 are right hands, the capture hands 2 and 3 left hands; each player's hands
// have their own skin tone and sleeve colour.
class HandPainter {
 public:
  // The soft shadow the hand throws on the board (draw it before the board's seeds' tops).
  static void DrawShadow(Painter& painter, const WorldView::Hand& hand, float closed);
  static void Draw(Painter& painter, const WorldView::Hand& hand, float closed);
};

}  // namespace tabuleiro::app::desktop
