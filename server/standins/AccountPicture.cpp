/*
 * Draws a picture in memory and returns the bytes of an uncompressed 24-bit BMP: first the
 * headers, then the pixel rows. The figure is tested in fractions of the width and height, so it
 * scales with the picture.
 */
#include "server/standins/AccountPicture.h"

#include <cmath>

namespace tabuleiro::server {

namespace {

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

std::string AccountPicture(std::uint32_t colour, int width, int height) {
  // BMP rows end on a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const auto pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
  std::string bmp = "BM";
  // 54 is the 14-byte file header plus the 40-byte info header; the pixels start there.
  PutLittleEndian(bmp, 54 + pixelBytes, 4);
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, 54, 4);
  PutLittleEndian(bmp, 40, 4);
  PutLittleEndian(bmp, static_cast<std::uint32_t>(width), 4);
  PutLittleEndian(bmp, static_cast<std::uint32_t>(height), 4);  // rows from the bottom up
  PutLittleEndian(bmp, 1, 2);
  PutLittleEndian(bmp, 24, 2);
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, pixelBytes, 4);
  PutLittleEndian(bmp, 2835, 4);
  PutLittleEndian(bmp, 2835, 4);
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, 0, 4);
  const int r = (colour >> 16) & 0xff, g = (colour >> 8) & 0xff, b = colour & 0xff;
  for (int row = 0; row < height; ++row) {
    const double y = 1.0 - (row + 0.5) / height;  // 0 at the top
    for (int column = 0; column < width; ++column) {
      const double x = (column + 0.5) / width;
      const bool head = std::hypot(x - 0.5, y - 0.38) < 0.2;
      // An ellipse centred below the picture's lower edge; its top is at 1.05 - 0.36 = 0.69.
      const bool shoulders = y > 0.66 && std::hypot((x - 0.5) / 1.4, y - 1.05) < 0.36;
      const bool figure = head || shoulders;
      // BMP stores a pixel as blue, green, red.
      bmp += static_cast<char>(figure ? 240 : b);
      bmp += static_cast<char>(figure ? 240 : g);
      bmp += static_cast<char>(figure ? 240 : r);
    }
    bmp.append(static_cast<std::size_t>(rowBytes - width * 3), '\0');
  }
  return bmp;
}

}  // namespace tabuleiro::server
