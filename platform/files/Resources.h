#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tabuleiro::files {

// Files of assets/ compiled into the binary, found by their path relative to assets/
// ("LanguageInGame.xml", "sounds/drop.wav").
std::optional<std::string_view> Resource(std::string_view name);
std::vector<std::string_view> ResourceNames();

}  // namespace tabuleiro::files
