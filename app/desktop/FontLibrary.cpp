/*
 * Locates the two font sources once at construction, then opens them by size on demand and keeps
 * them in a map. Built-in resources win over the TABULEIRO_FONT_DIR folder, which wins over the
 * system folders.
 */
#include "app/desktop/FontLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/files/Resources.h"

namespace tabuleiro::app::desktop {

FontLibrary::FontLibrary() : regular_(Find("DejaVuSans.ttf")), bold_(Find("DejaVuSans-Bold.ttf")) {
  TTF_Init();
  // If only one of the two weights is found, it stands in for the other.
  if (regular_.empty()) regular_ = bold_;
  if (bold_.empty()) bold_ = regular_;
}

FontLibrary::~FontLibrary() {
  // Fonts must be closed before SDL_ttf shuts down.
  fonts_.clear();
  TTF_Quit();
}

FontLibrary::Source FontLibrary::Find(const std::string& fileName) {
  if (auto resource = files::Resource("fonts/" + fileName)) return {{}, *resource};
  std::vector<std::filesystem::path> folders;
  if (const char* dir = std::getenv("TABULEIRO_FONT_DIR")) folders.emplace_back(dir);
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                          "/usr/share/fonts/TTF", "/usr/local/share/fonts", "/usr/share/fonts/truetype"}) {
    folders.emplace_back(dir);
  }
  // With an error code, an unreadable folder counts as no match instead of throwing.
  std::error_code error;
  for (const auto& folder : folders) {
    std::filesystem::path candidate = folder / fileName;
    if (std::filesystem::is_regular_file(candidate, error)) return {candidate.string(), {}};
  }
  return {};
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
  // Clamping before the key is built lets sizes 1 to 4 share one entry.
  pixelSize = std::clamp(pixelSize, 4, 400);
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  const Source& source = bold ? bold_ : regular_;
  if (source.empty()) return nullptr;
  // A window being resized asks for many sizes; keep only a bounded number open.
  if (fonts_.size() >= kMaxOpenFonts) fonts_.clear();
  // The embedded bytes are read in place and must outlive the font; the 1 makes SDL_ttf free the
  // stream.
  TTF_Font* font = source.path.empty()
                       ? TTF_OpenFontRW(SDL_RWFromConstMem(source.embedded.data(),
                                                           static_cast<int>(source.embedded.size())),
                                        1, pixelSize)
                       : TTF_OpenFont(source.path.c_str(), pixelSize);
  if (font == nullptr) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_[key] = FontPtr(font);
  return font;
}

}  // namespace tabuleiro::app::desktop
