/*
 * Converts a Seca board between its text and packed keys, passing through a grid in both
 * directions.
 */
#include "opponents/SecaPositionKey.h"

namespace tabuleiro {

std::string SecaPositionKey::Text(const SecaGrid& board) {
  std::string key;
  key.reserve(36);
  for (int p = 0; p < 2; ++p) {
    for (int k = 0; k < 6; ++k) {
      key += std::to_string(board[p][k]);
      key += '_';
    }
  }
  return key;
}

std::optional<std::uint64_t> SecaPositionKey::PackText(std::string_view key) {
  SecaGrid board;
  int seeds = 0;
  std::size_t at = 0;
  for (int field = 0; field < 12; ++field) {
    const std::size_t begin = at;
    int value = 0;
    while (at < key.size() && key[at] >= '0' && key[at] <= '9') {
      value = value * 10 + (key[at] - '0');
      if (value > kMaxPackedSeeds) return std::nullopt;
      ++at;
    }
    const std::size_t digits = at - begin;
    // One or more digits, no leading zero, then the separator.
    if (digits == 0 || (digits > 1 && key[begin] == '0')) return std::nullopt;
    if (at >= key.size() || key[at] != '_') return std::nullopt;
    ++at;
    seeds += value;
    // Twelve separators plus 52 seeds fill the 64 bits Pack has; one more seed would push bits out
    // of the word.
    if (seeds > kMaxPackedSeeds) return std::nullopt;
    board[field / 6][field % 6] = value;
  }
  if (at != key.size()) return std::nullopt;
  return Pack(board);
}

std::string SecaPositionKey::TextOfPacked(std::uint64_t packed) {
  SecaGrid board;
  int bit = 0;
  // Pack leaves the last count in the lowest bits, so fields come back from 11 down to 0: a key
  // ending in 11010 gives 1 for field 11 and 2 for field 10.
  for (int field = 11; field >= 0; --field) {
    ++bit;  // the separator
    int count = 0;
    while (bit < 64 && ((packed >> bit) & 1) != 0) {
      ++count;
      ++bit;
    }
    board[field / 6][field % 6] = count;
  }
  return Text(board);
}

}  // namespace tabuleiro
