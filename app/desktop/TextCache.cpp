/*
 * Draws text into textures and reuses them from frame to frame. Get answers from the cache or has
 * Render make a surface, which becomes the entry's texture; EndFrame ages the entries and drops
 * those long unused. A returned image is owned by its entry, so it must not be kept across frames
 * without asking again.
 */
#include "app/desktop/TextCache.h"

#include <algorithm>

namespace tabuleiro::app::desktop {

const TextImage* TextCache::Get(const std::string& text, int pixelSize, bool bold, int maxWidth,
                                int maxHeight, Align align) {
  if (text.empty() || pixelSize < 2) return nullptr;
  Key key{text, pixelSize, bold, maxWidth, maxHeight, static_cast<int>(align)};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.image;
  }
  SurfacePtr surface = Render(text, pixelSize, bold, maxWidth, maxHeight, align);
  // Failures are not cached, so the next call tries again.
  if (!surface) return nullptr;
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  Entry& entry = entries_[key];
  entry.image = {texture.get(), surface->w, surface->h};
  entry.texture = std::move(texture);
  entry.lastUsed = frame_;
  return &entry.image;
}

SurfacePtr TextCache::Render(const std::string& text, int pixelSize, bool bold, int maxWidth, int maxHeight,
                             Align align) {
  const int wrappedAlign = align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                           : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_CENTER;
  SurfacePtr best;
  // Shrink in steps until the text fits its rectangle, never below a readable floor.
  for (int size = pixelSize;; size = std::max(size * 7 / 8, size - 1)) {
    TTF_Font* font = fonts_.Get(size, bold);
    if (font == nullptr) return nullptr;
    TTF_SetFontWrappedAlign(font, wrappedAlign);
    int width = 0, height = 0;
    // Wrapped rendering is used only for text with line breaks or wider than the rectangle.
    bool oneLine = text.find('\n') == std::string::npos &&
                   TTF_SizeUTF8(font, text.c_str(), &width, &height) == 0 && width <= maxWidth;
    SDL_Surface* surface =
        oneLine ? TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})
                : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                 static_cast<Uint32>(std::max(maxWidth, 1)));
    // Falls back on the previous, larger try, which is null if the first one fails.
    if (surface == nullptr) return best;
    best.reset(surface);
    // Allows slight overflow: at size 24 and a height of 30, up to 36 passes.
    bool fits = surface->h <= maxHeight + pixelSize / 4 && surface->w <= maxWidth + 2;
    // Size 24 goes 24, 23, 22 and so on, stopping at 8; size 60 stops at 20. The last try is
    // returned even if it does not fit.
    if (fits || size <= std::max(8, pixelSize / 3)) return best;
  }
}

void TextCache::EndFrame() {
  ++frame_;
  std::erase_if(entries_, [&](const auto& item) { return frame_ - item.second.lastUsed > kKeptFrames; });
}

}  // namespace tabuleiro::app::desktop
