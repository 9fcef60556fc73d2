#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabuleiro::app {

// The pit objects are named "<row>-<pit>" (row 0 or 1, pit 0 to 5): the ring index (row * 6 + pit)
// such a name stands for, or nothing for any other name.
inline std::optional<int> RingOfPitName(std::string_view name) {
  if (name.size() != 3 || name[1] != '-' || name[0] < '0' || name[0] > '1' || name[2] < '0' || name[2] > '5')
    return std::nullopt;
  return (name[0] - '0') * 6 + (name[2] - '0');
}

// The pit object's name of a ring index 0 to 11 ("1-2" for 8). The Seca and Pia tutorials mark
// pits of the near row, which are their own ring indexes.
inline std::string PitNameOfRing(int ring) {
  return std::to_string(ring / 6) + "-" + std::to_string(ring % 6);
}

}  // namespace tabuleiro::app
