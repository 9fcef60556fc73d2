#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "opponents/PackedPositionMap.h"

namespace tabuleiro {

// Learned values by position key: board keys packed for the search, any other key (one the game
// never builds, but a file may hold) kept as text so that nothing read is dropped on saving.
struct SecaTableEntries {
  PackedPositionMap packed;
  std::map<std::string, int, std::less<>> verbatim;

  std::size_t Size() const { return packed.Size() + verbatim.size(); }
  std::optional<int> Find(std::string_view key) const;
  void Set(std::string_view key, int value);
  void Clear();
  // Every entry by text key.
  std::map<std::string, int> ByText() const;

  // Reads one JSON object of integers from the pieces `next` gives, an empty piece ending the text,
  // adding its members. False (and the reason in `error`) when the text is not such an object.
  bool ReadJson(const std::function<std::string_view()>& next, std::string* error);
  // Writes the entries as one compact JSON object in pieces, board keys in packed order, so that the
  // same table always gives the same file. False when `write` fails.
  bool WriteJson(const std::function<bool(std::string_view)>& write) const;
};

}  // namespace tabuleiro
