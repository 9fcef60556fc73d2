#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

#include "app/desktop/SdlPointers.h"

namespace tabuleiro::app::desktop {

// The interface's fonts, DejaVu Sans regular and bold, opened once per pixel size. A font shipped
// with the game (assets/fonts/) comes first, then the system's usual font folders.
class FontLibrary {
 public:
  FontLibrary();  // starts SDL_ttf (counted, so several libraries may live at once)
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;
  // nullptr when no font file was found (texts are then not drawn).
  TTF_Font* Get(int pixelSize, bool bold);
  bool available() const { return !regular_.empty() || !bold_.empty(); }

 private:
  struct Source {
    std::string path;           // a file on disk, or
    std::string_view embedded;  // the bytes of a built-in resource
    bool empty() const { return path.empty() && embedded.empty(); }
  };
  static Source Find(const std::string& fileName);
  static constexpr std::size_t kMaxOpenFonts = 48;

  Source regular_, bold_;
  std::map<std::pair<int, bool>, FontPtr> fonts_;
};

}  // namespace tabuleiro::app::desktop
