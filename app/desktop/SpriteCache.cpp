/*
 * Decodes pictures into textures set up for alpha blending and smooth scaling, and keeps them.
 * Both Get methods look in their own map first and call Load only on a miss.
 */
#include "app/desktop/SpriteCache.h"

#include <SDL_image.h>

#include "platform/files/Resources.h"

namespace tabuleiro::app::desktop {

TexturePtr SpriteCache::Load(std::string_view bytes) {
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  TexturePtr texture(IMG_LoadTexture_RW(renderer_, stream, 1));
  if (texture) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  }
  return texture;
}

SDL_Texture* SpriteCache::Get(const std::string& name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
  // The null entry made here is what marks a missing picture.
  TexturePtr& texture = textures_[name];
  if (auto bytes = files::Resource(name)) texture = Load(*bytes);
  return texture.get();
}

SDL_Texture* SpriteCache::Get(const std::shared_ptr<const std::string>& picture) {
  if (auto it = pictures_.find(picture.get()); it != pictures_.end()) return it->second.second.get();
  // A ninth picture empties the whole map, so textures returned earlier for fetched pictures are
  // no longer valid.
  if (pictures_.size() >= kPicturesKept) pictures_.clear();
  auto& [kept, texture] = pictures_[picture.get()];
  kept = picture;
  texture = Load(*picture);
  return texture.get();
}

}  // namespace tabuleiro::app::desktop
