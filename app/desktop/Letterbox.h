#pragma once

namespace tabuleiro::app::desktop {

// Fits the reference layout, 1920 canvas units wide, into an output of any size. An output wider
// than 16:9 shows the 1920 x 1080 layout centred, with bars left and right; a narrower one (4:3,
// a portrait monitor) is filled from edge to edge by a taller canvas, 1920 wide and as tall as the
// output's shape asks, which the scenes lay out to use (scene::ScreenLayout).
class Letterbox {
 public:
  static constexpr float kCanvasWidth = 1920;
  static constexpr float kCanvasHeight = 1080;  // the least canvas height

  Letterbox() = default;
  Letterbox(int outputWidth, int outputHeight);

  // The viewport in output pixels.
  float x() const { return x_; }
  float y() const { return y_; }
  float width() const { return width_; }
  float height() const { return height_; }
  // Output pixels per canvas unit.
  float scale() const { return scale_; }
  // The canvas height shown: 1080, or more for an output narrower than 16:9.
  float canvasHeight() const { return height_ / scale_; }

  float ToOutputX(float canvasX) const { return x_ + canvasX * scale_; }
  float ToOutputY(float canvasY) const { return y_ + canvasY * scale_; }
  float ToCanvasX(float outputX) const { return (outputX - x_) / scale_; }
  float ToCanvasY(float outputY) const { return (outputY - y_) / scale_; }

 private:
  float x_ = 0, y_ = 0, width_ = kCanvasWidth, height_ = kCanvasHeight, scale_ = 1;
};

}  // namespace tabuleiro::app::desktop
