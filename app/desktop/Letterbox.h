#pragma once

namespace tabuleiro::app::desktop {

// Fits the 1920 x 1080 reference layout into an output of any size, keeping its proportions: the
// largest 16:9 viewport centred in the output, bars on the two other sides.
class Letterbox {
 public:
  static constexpr float kCanvasWidth = 1920;
  static constexpr float kCanvasHeight = 1080;

  Letterbox() = default;
  Letterbox(int outputWidth, int outputHeight);

  // The viewport in output pixels.
  float x() const { return x_; }
  float y() const { return y_; }
  float width() const { return width_; }
  float height() const { return height_; }
  // Output pixels per canvas unit.
  float scale() const { return scale_; }

  float ToOutputX(float canvasX) const { return x_ + canvasX * scale_; }
  float ToOutputY(float canvasY) const { return y_ + canvasY * scale_; }
  float ToCanvasX(float outputX) const { return (outputX - x_) / scale_; }
  float ToCanvasY(float outputY) const { return (outputY - y_) / scale_; }

 private:
  float x_ = 0, y_ = 0, width_ = kCanvasWidth, height_ = kCanvasHeight, scale_ = 1;
};

}  // namespace tabuleiro::app::desktop
