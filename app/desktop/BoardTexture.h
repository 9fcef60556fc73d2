#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "app/desktop/BoardImage.h"
#include "app/desktop/SdlPointers.h"

namespace tabuleiro::app::desktop {

// The board picture as a texture. Painting one takes a good part of a second at full size, so it
// happens on a worker thread while the frame loop goes on drawing the previous picture (scaled) or
// a plain stand-in; in synchronous mode (screenshots) it is painted at once.
class BoardTexture {
 public:
  BoardTexture(SDL_Renderer* renderer, bool synchronous) : renderer_(renderer), synchronous_(synchronous) {}
  ~BoardTexture();
  BoardTexture(const BoardTexture&) = delete;
  BoardTexture& operator=(const BoardTexture&) = delete;

  // A picture for `wanted`, or nullptr while the first one is being painted. An older picture of
  // the same pits is returned while a sharper one is painted.
  SDL_Texture* Get(const BoardLayout& wanted);

 private:
  bool Suits(const BoardLayout& have, const BoardLayout& wanted) const;
  void Upload(const BoardLayout& layout, const std::vector<std::uint32_t>& pixels);

  SDL_Renderer* renderer_;
  bool synchronous_;
  TexturePtr texture_;
  BoardLayout current_;
  std::thread worker_;
  std::atomic<bool> workerDone_{false};
  BoardLayout painting_;
  std::vector<std::uint32_t> painted_;
};

}  // namespace tabuleiro::app::desktop
