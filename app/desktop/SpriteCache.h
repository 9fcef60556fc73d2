#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/desktop/SdlPointers.h"

namespace tabuleiro::app::desktop {

// Pictures of the built-in resources (PNG, JPEG, ...) and pictures fetched at run time as
// textures, loaded on first use. A picture that cannot be found or read is remembered as missing
// and not tried again.
class SpriteCache {
 public:
  explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  SDL_Texture* Get(const std::string& name);
  // A picture given by its bytes, loaded once for as long as those bytes live.
  SDL_Texture* Get(const std::shared_ptr<const std::string>& picture);

 private:
  static constexpr std::size_t kPicturesKept = 8;
  TexturePtr Load(std::string_view bytes);

  SDL_Renderer* renderer_;
  std::map<std::string, TexturePtr> textures_;  // nullptr for a missing picture
  // Keyed by the bytes' address, which cannot be reused while the cache holds them.
  std::map<const std::string*, std::pair<std::shared_ptr<const std::string>, TexturePtr>> pictures_;
};

}  // namespace tabuleiro::app::desktop
