#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/SecaSowing.h"

namespace tabuleiro {

// The two forms of a Seca position key. The text form ("4_4_..._": the twelve counts, row 0 then
// row 1, each followed by "_") is what the table file and the back end keep; the packed form is what
// the search looks up, built without touching the heap.
//
// Packing writes each count in unary (that many one bits, then a zero bit), row 0 pit 0 first, into
// one 64-bit word: boards of up to 52 seeds fit, and every board has exactly one packed form.
class SecaPositionKey {
 public:
  static constexpr int kMaxPackedSeeds = 52;

  static std::string Text(const SecaGrid& board);

  // Requires Total(board) ≤ kMaxPackedSeeds and no negative count.
  static std::uint64_t Pack(const SecaGrid& board) {
    std::uint64_t key = 0;
    for (int p = 0; p < 2; ++p) {
      for (int k = 0; k < 6; ++k) {
        const int n = board[p][k];
        key = ((key << n) | ((std::uint64_t{1} << n) - 1)) << 1;
      }
    }
    return key;
  }

  // The packed form of a text key written exactly as Text() writes keys; nothing for any other text
  // (such a key can never equal a key the game builds) and for boards of more than kMaxPackedSeeds.
  static std::optional<std::uint64_t> PackText(std::string_view key);

  // The text key of a packed key.
  static std::string TextOfPacked(std::uint64_t packed);
};

}  // namespace tabuleiro
