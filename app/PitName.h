#pragma once

#include <optional>
#include <string_view>

namespace tabuleiro::app {

// The pit objects are named "<row>-<pit>" (row 0 or 1, pit 0 to 5): the ring index (row * 6 + pit)
// such a name stands for, or nothing for any other name.
inline std::optional<int> RingOfPitName(std::string_view name) {
  if (name.size() != 3 || name[1] != '-' || name[0] < '0' || name[0] > '1' || name[2] < '0' || name[2] > '5')
    return std::nullopt;
  return (name[0] - '0') * 6 + (name[2] - '0');
}

}  // namespace tabuleiro::app
