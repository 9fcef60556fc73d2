#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "opponents/PackedPositionMap.h"
#include "opponents/SecaSearchRequest.h"

namespace tabuleiro::tests {

// Positions met in Seca games played by the fast search at level 1 with some random moves mixed
// in, each seen from the player to move (row 1), with the captured seeds and moves played so far.
std::vector<SecaSearchRequest> SecaGamePositions(int games, std::uint32_t seed, int nivel);

// Learned values for positions a few moves away from the given ones, so that searches of those
// positions meet them inside their trees and at their leaves.
std::map<std::string, int> SecaLearnedValuesNear(const std::vector<SecaSearchRequest>& positions,
                                                 std::uint32_t seed);

PackedPositionMap PackLearnedValues(const std::map<std::string, int>& values);

}  // namespace tabuleiro::tests
