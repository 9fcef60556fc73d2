#pragma once

#include <memory>
#include <string>

namespace tabuleiro::ads {

// A video (or banner) the ads service was asked to show; a routine waits on `done`.
struct AdShow {
  bool done = false;
  std::string error;  // the video failed: why
  std::string view;   // the service's name of this showing
  double seconds = 0;
  std::string title, advertiser;
  std::string banner;  // a banner's text, for a banner placement
};

enum class AdResult { kFinished, kSkipped, kFailed };

struct AdEnd {
  bool done = false;
  AdResult result = AdResult::kFailed;
  std::string error;
};

// The advertising service: initialised with the game's id, it says which placements are ready,
// shows a video whose end (watched or skipped) the game reports back, and a banner.
class Ads {
 public:
  virtual ~Ads() = default;
  virtual void Initialize(const std::string& gameId) = 0;
  virtual bool IsInitialized() const = 0;
  // What the service last said of the placement; asking also asks the service again.
  virtual bool IsReady(const std::string& placement) = 0;
  // `player` is the back end's id of the player, to whom the service credits a finished video.
  virtual std::shared_ptr<AdShow> Show(const std::string& placement, int player) = 0;
  virtual std::shared_ptr<AdEnd> End(const std::string& view, bool watchedToTheEnd) = 0;
  virtual void Poll() = 0;
};

}  // namespace tabuleiro::ads
