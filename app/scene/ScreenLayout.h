#pragma once

#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro {
class CameraAnimation;
class MoveMarks;
}  // namespace tabuleiro

namespace tabuleiro::scene {

// Lays a canvas built for 1920 x 1080 out on the canvas the screen shows, 1920 wide and at least
// 1080 tall (a 4:3 window, a portrait monitor are taller): the layout stays centred on the board,
// what covers the whole canvas (dimmers, overlays) covers the taller one, the scoreboards' strips
// reach the top and bottom edges and their cards move out into the extra room. On such a screen
// the whole canvas is drawn smaller, so the cards and the panels grow with the room there is. In
// the game scene it also keeps the camera's view as wide as the canvas at any shape, so the board
// stays under the labels drawn for it. Lives on the canvas object; checks the screen every frame.
class ScreenLayout : public engine::Component {
 public:
  std::vector<engine::SceneObject*> topStrips, bottomStrips;  // reach the top or bottom edge
  std::vector<engine::SceneObject*> towardTop, towardBottom;  // move out into the extra room
  // Grow from the side of the canvas they lie at (the players' cards and their frames).
  std::vector<engine::SceneObject*> growing;
  bool growPanels = false;  // the cards of the panels that cover the canvas grow, about their middle
  CameraAnimation* camera = nullptr;  // the game's camera, or none
  MoveMarks* marks = nullptr;         // its pit rectangles follow the board

  // The canvas height the screen shows: 1080, or more when it is narrower than 16:9.
  static float CanvasHeight(engine::Engine& engine);
  // How much the cards grow on a canvas of that height: with the height, up to twice.
  static float Growth(float height);

  void Update() override;

 private:
  void LayOut(float height);
  void KeepCameraWidth();

  struct Built {
    engine::Widget* widget;
    engine::Rect rect;
    bool onCover;  // held by a widget that covers the whole canvas (a panel's card on its dimmer)
  };
  static void Grow(const Built& built, engine::Rect& placed, float growth, float anchorX);
  std::vector<Built> built_;  // the top-level widgets and those on covers, as built
  std::array<engine::Rect, 12> pitRects_{};
  float laidOut_ = 1080;
  float aspect_ = 0;
  bool zoomSeen_ = false;
  bool reshapedInZoom_ = false;
};

}  // namespace tabuleiro::scene
