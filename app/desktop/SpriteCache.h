#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "app/desktop/SdlPointers.h"

namespace tabuleiro::app::desktop {

// Pictures of the built-in resources (PNG, JPEG, ...) as textures, loaded on first use. A picture
// that cannot be found or read is remembered as missing and not tried again.
class SpriteCache {
 public:
  explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  SDL_Texture* Get(const std::string& name);

 private:
  SDL_Renderer* renderer_;
  std::map<std::string, TexturePtr> textures_;  // nullptr for a missing picture
};

}  // namespace tabuleiro::app::desktop
