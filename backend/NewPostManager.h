#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class Image;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro {

// The news post: once per post version, a picture fetched from the back end is shown in the post
// panel. The request goes through the scene's QueryManager (object "QueryObject").
class NewPostManager : public engine::Component {
 public:
  inline static NewPostManager* instance = nullptr;  // the first one that woke up
  bool showPost = false;
  int versaoDb = 0;                  // the current post's version (a scene setting)
  std::string url;                   // the registration script; the QueryManager's by default
  std::string linkPelto;             // opened from the post
  std::string img;                   // the picture shown: its bytes as fetched
  engine::Image* imgView = nullptr;  // where it is shown
  engine::SceneObject* objPanelNewPost = nullptr;

  static constexpr double kFirstWait = 2;
  static constexpr double kFetchWait = 1;

  // The class-wide instance goes with its component, also when the whole engine does.
  ~NewPostManager() override;
  void Awake() override;
  void CheckNewPost();
  engine::Routine NewPostAvailable();
  // Opens the post's link and hides the post panel.
  void OpenLink();
  // Tells the back end which post was seen last; no flow of the game sends it.
  engine::Routine UpdateAvailablePelto();
};

// The width and height of a PNG or JPEG picture, read from its header; 0 and 0 when unknown.
struct PictureSize {
  int width = 0;
  int height = 0;
  static PictureSize Of(const std::string& bytes);
};

}  // namespace tabuleiro
