#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "app/desktop/FontLibrary.h"
#include "app/desktop/SdlPointers.h"

namespace tabuleiro::app::desktop {

// A text rendered once into a white texture (tinted when drawn).
struct TextImage {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

// Rendered texts, kept while they are drawn and dropped a few seconds after they were last used.
class TextCache {
 public:
  enum class Align { Left, Center, Right };

  TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}

  // `text` wrapped at `maxWidth` pixels and made smaller until its lines fit `maxHeight`;
  // nullptr for an empty text or when no font is available.
  const TextImage* Get(const std::string& text, int pixelSize, bool bold, int maxWidth, int maxHeight,
                       Align align);
  // Call once per drawn frame.
  void EndFrame();

 private:
  struct Entry {
    TexturePtr texture;
    TextImage image;
    std::uint64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, int, bool, int, int, int>;
  static constexpr std::uint64_t kKeptFrames = 180;

  SurfacePtr Render(const std::string& text, int pixelSize, bool bold, int maxWidth, int maxHeight,
                    Align align);

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  std::map<Key, Entry> entries_;
  std::uint64_t frame_ = 0;
};

}  // namespace tabuleiro::app::desktop
