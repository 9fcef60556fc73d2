#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace tabuleiro::app {

// The lines the `search` commands print, one JSON object each.

// Whole numbers as a JSON array: "[1,4,5]".
template <class Numbers>
std::string JsonList(const Numbers& numbers) {
  std::string text = "[";
  for (int n : numbers) text += (text.size() > 1 ? "," : "") + std::to_string(n);
  return text + "]";
}

// A searched choice: the depth searched, the best root value, the moves sharing it and, where the
// opponent records one, the position's value.
template <class Moves>
void PrintChoice(std::ostream& out, int limite, int melhor, const Moves& melhores,
                 std::optional<int> value = std::nullopt) {
  out << "{\"limite\":" << limite << ",\"melhor\":" << melhor << ",\"melhores\":" << JsonList(melhores);
  if (value) out << ",\"value\":" << *value;
  out << "}\n";
}

// A level that plays at random: the moves it draws from.
template <class Moves>
void PrintCandidates(std::ostream& out, const Moves& candidates) {
  out << "{\"candidates\":" << JsonList(candidates) << "}\n";
}

}  // namespace tabuleiro::app
