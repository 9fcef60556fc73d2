/*
 * Asks for the players' pictures one after the other, suspending while each query runs. The
 * routine writes through references, so the caller must keep the picture array and the retry count
 * alive until it ends. An entry that gets no picture keeps what the caller put there.
 */
#include "online/PlayerPictures.h"

#include <memory>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/social/SocialNetwork.h"
#include "social/FBManager.h"

namespace tabuleiro::online {

namespace {

constexpr int kPictureSize = 180;
constexpr int kMaxRetries = 4;

}  // namespace

engine::Routine FetchPlayerPictures(engine::Engine& engine, std::array<std::string, 2> ids,
                                    std::array<Picture, 2>& pictures, int& retries,
                                    std::function<void()> shown) {
  social::SocialNetwork* network = engine.services().social;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (network == nullptr || ids[k] == "nulo" || !PlainSocialId(ids[k])) continue;
    while (true) {
      auto answer = network->Graph(FBManager::GetPictureQuery(ids[k], kPictureSize, kPictureSize, "", false));
      co_await engine::WaitUntil{[p = answer.get()] { return p->done; }};
      if (answer->error.empty()) {
        if (!answer->picture.empty()) pictures[k] = std::move(answer->picture);
        break;
      }
      engine.log().Write("Picture of " + ids[k] + ": " + answer->error);
      // The count is not reset between players: starting from 0, four retries spent on the first
      // leave the second a single query.
      if (retries >= kMaxRetries) break;
      ++retries;
    }
    if (shown) shown();
  }
}

}  // namespace tabuleiro::online
