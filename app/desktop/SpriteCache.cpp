#include "app/desktop/SpriteCache.h"

#include <SDL_image.h>

#include "platform/files/Resources.h"

namespace tabuleiro::app::desktop {

SDL_Texture* SpriteCache::Get(const std::string& name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
  TexturePtr& texture = textures_[name];
  if (auto bytes = files::Resource(name)) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    texture.reset(IMG_LoadTexture_RW(renderer_, stream, 1));
    if (texture) {
      SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    }
  }
  return texture.get();
}

}  // namespace tabuleiro::app::desktop
