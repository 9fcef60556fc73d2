/*
 * Holds one board texture and replaces it when the wanted layout no longer suits it. Get first
 * collects a finished painting and uploads it, then tests the result against the layout wanted
 * now, and starts the next painting if it falls short. One worker runs at a time; while it runs,
 * painting_ and painted_ belong to it, and workerDone_ hands them back. The worker only computes
 * pixels, so the SDL calls stay on the thread that calls Get.
 */
#include "app/desktop/BoardTexture.h"

#include <cmath>

namespace tabuleiro::app::desktop {

BoardTexture::~BoardTexture() {
  // The worker writes to members, and destroying a joinable std::thread ends the program, so a
  // running painting is waited for.
  if (worker_.joinable()) worker_.join();
}

bool BoardTexture::Suits(const BoardLayout& have, const BoardLayout& wanted) const {
  if (have.width == 0 || have.pits.size() != wanted.pits.size() || have.stores.size() != wanted.stores.size())
    return false;
  // Same pits relative to the board (the layout scaled), and sharp enough: not much smaller than
  // the board on the screen, nor wastefully larger.
  float ratio = static_cast<float>(wanted.width) / have.width;
  for (std::size_t i = 0; i < have.pits.size(); ++i) {
    if (std::fabs(have.pits[i].x * ratio - wanted.pits[i].x) > 2 ||
        std::fabs(have.pits[i].y * ratio - wanted.pits[i].y) > 2)
      return false;
  }
  // A texture 1000 wide serves boards from 450 to 1100 wide.
  return ratio <= 1.1f && ratio >= 0.45f;
}

SDL_Texture* BoardTexture::Get(const BoardLayout& wanted) {
  if (wanted.width <= 0 || wanted.height <= 0) return texture_.get();
  if (worker_.joinable() && workerDone_.load(std::memory_order_acquire)) {
    worker_.join();
    Upload(painting_, painted_);
    painted_.clear();
  }
  if (texture_ && Suits(current_, wanted)) return texture_.get();
  if (synchronous_) {
    Upload(wanted, BoardImage::Paint(wanted));
    return texture_.get();
  }
  if (!worker_.joinable()) {
    painting_ = wanted;
    workerDone_.store(false, std::memory_order_relaxed);
    worker_ = std::thread([this] {
      painted_ = BoardImage::Paint(painting_);
      workerDone_.store(true, std::memory_order_release);
    });
  }
  // Meanwhile the older picture, if it shows the same board.
  return texture_ && current_.pits.size() == wanted.pits.size() ? texture_.get() : nullptr;
}

void BoardTexture::Upload(const BoardLayout& layout, const std::vector<std::uint32_t>& pixels) {
  TexturePtr texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       layout.width, layout.height));
  // On failure the older texture stays paired with its own layout.
  if (!texture) return;
  SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), layout.width * 4);
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  texture_ = std::move(texture);
  current_ = layout;
}

}  // namespace tabuleiro::app::desktop
