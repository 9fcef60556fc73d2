/*
 * Measures the fast Pia search against the step-by-step one over two fixed sets of positions, at
 * levels 1 and 2. RunBench times both searches on every position, prints as it goes and adds up
 * the fast search's simulated sowings, which it passes with the time spent to PrintBenchSignature
 * and returns. Verify ignores time and compares the answers. The two share only the position
 * tables and the text helpers, and each creates its own search objects, so neither depends on the
 * other having run.
 */
#include "opponents/PiaBench.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "opponents/BenchSignature.h"
#include "opponents/PiaReferenceSearch.h"
#include "opponents/PiaSearch.h"

namespace tabuleiro {
namespace {

using Clock = std::chrono::steady_clock;
// Being odd, it gives the sorted times a true middle: index 5 / 2 = 2, with two runs on either
// side.
constexpr int kRepeats = 5;  // each search is timed this many times; the median counts

std::string Describe(const SecaGrid& board) {
  std::string text;
  // i / 6 is the row and i % 6 the pit, so i = 5 ends row 0 and is followed by the bar, while i =
  // 11 ends the text with no separator.
  for (int i = 0; i < 12; ++i)
    text += std::to_string(board[i / 6][i % 6]) + (i == 5 ? " | " : i == 11 ? "" : " ");
  return text;
}

std::string Columns(const SecaColumns& columns) {
  std::string text = "[";
  // The text is longer than 1 once a pit follows the bracket, so the first pit gets no comma: pits
  // 0 and 3 give [0,3], no pits give [].
  for (int c : columns) text += (text.size() > 1 ? "," : "") + std::to_string(c);
  return text + "]";
}

// Milliseconds of the median of kRepeats runs.
double MedianMs(const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < kRepeats; ++i) {
    const Clock::time_point start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Takes the times by value, so sorting leaves the caller's list in order, and needs at least one.
// The nine bench positions have a true middle at index 4; for the four hard ones index 2 is the
// slower of the middle two.
std::string Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return "median " + std::to_string(ms[ms.size() / 2]) + " worst " + std::to_string(ms.back());
}

}  // namespace

const std::vector<PiaBench::Position>& PiaBench::BenchPositions() {
  // Built on the first call and kept until the program ends, so references and pointers to it stay
  // valid. A board added here must hold at most 48 seeds, where the fast search's sowing tables
  // stop, and it changes the total RunBench returns.
  static const std::vector<Position> positions = {
      {{{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}},   // the opening
      {{{1, 6, 6, 2, 7, 0}, {0, 1, 6, 6, 6, 0}}},   // after the first move
      {{{6, 6, 2, 7, 0, 6}, {1, 0, 6, 6, 0, 1}}},   // middle game
      {{{0, 0, 3, 0, 1, 3}, {6, 2, 1, 1, 1, 18}}},  // one big pit
      {{{11, 2, 6, 1, 0, 0}, {1, 0, 3, 11, 1, 2}}}, {{{0, 0, 0, 2, 2, 6}, {1, 2, 5, 2, 1, 2}}},
      {{{1, 0, 2, 1, 0, 1}, {2, 3, 0, 1, 2, 0}}},  // endless relays, cut at 50 sowings
      {{{1, 1, 2, 0, 0, 0}, {1, 0, 2, 0, 0, 0}}},  // rows run empty: the mark 500 is the best value
      {{{0, 1, 1, 0, 0, 0}, {0, 0, 1, 1, 0, 0}}},
  };
  return positions;
}

const std::vector<PiaBench::Position>& PiaBench::HardPositions() {
  // The positions of level-2 matches (both sides playing the level-2 choice) that took the most
  // sowings to search.
  static const std::vector<Position> positions = {
      {{{6, 6, 2, 0, 1, 7}, {1, 2, 7, 7, 1, 1}}},
      {{{0, 1, 6, 6, 0, 1}, {6, 6, 2, 7, 0, 6}}},
      {{{0, 1, 2, 10, 0, 1}, {10, 1, 5, 0, 1, 10}}},
      {{{0, 3, 2, 3, 4, 13}, {3, 2, 1, 2, 3, 0}}},
  };
  return positions;
}

std::uint64_t PiaBench::RunBench(std::ostream& out) {
  PiaSearch search;
  PiaReferenceSearch reference;
  std::uint64_t nodes = 0;
  double spent = 0;
  const std::pair<const char*, const std::vector<Position>*> sets[] = {{"bench", &BenchPositions()},
                                                                       {"hard", &HardPositions()}};
  for (const auto& [name, positions] : sets) {
    std::vector<double> levelTwo, levelTwoReference;
    for (int nivel = 1; nivel <= 2; ++nivel) {
      int index = 0;
      for (const Position& position : *positions) {
        PiaSearchResult result;
        // Each run overwrites result and counts its nodes from zero, so afterwards it holds the
        // nodes of one search, not of five.
        const double ms = MedianMs([&] { result = search.Search(position.board, nivel); });
        const double referenceMs = MedianMs([&] { reference.JogadaAI(position.board, nivel); });
        // One median time is added for one search's nodes, which keeps the nodes per second right
        // despite the repeats. The step-by-step time stays out of it.
        spent += ms / 1000;
        nodes += result.nodes;
        if (nivel == 2) {
          levelTwo.push_back(ms);
          levelTwoReference.push_back(referenceMs);
        }
        out << "pia " << name << " level " << nivel << " position " << ++index << " "
            << Describe(position.board) << ": limite " << result.limite << " melhor " << result.melhor
            << " melhores " << Columns(result.melhores) << " nodes " << result.nodes << " ms " << ms
            << " step-by-step ms " << referenceMs << "\n";
      }
    }
    out << "pia " << name << " level 2 ms per search: " << Summary(levelTwo) << "; step-by-step "
        << Summary(levelTwoReference) << "\n";
  }
  PrintBenchSignature(out, nodes, spent);
  return nodes;
}

bool PiaBench::Verify(std::ostream& out) {
  PiaSearch search;
  PiaReferenceSearch reference;
  bool agree = true;
  for (const auto* positions : {&BenchPositions(), &HardPositions()}) {
    for (int nivel = 1; nivel <= 2; ++nivel) {
      for (const Position& position : *positions) {
        const PiaSearchResult fast = search.Search(position.board, nivel);
        const PiaSearchResult expected = reference.JogadaAI(position.board, nivel);
        // Node counts are left out on purpose of the comparison: the fast search stops row-0 nodes
        // earlier, so its count can differ while the answer is the same.
        if (fast.melhor == expected.melhor && fast.melhores == expected.melhores &&
            fast.limite == expected.limite)
          continue;
        agree = false;
        out << "pia level " << nivel << " " << Describe(position.board) << ": expected melhor "
            << expected.melhor << " " << Columns(expected.melhores) << ", found " << fast.melhor << " "
            << Columns(fast.melhores) << "\n";
      }
    }
  }
  out << (agree ? "The Pia search agrees with the step-by-step search on every position.\n"
                : "The Pia search disagrees with the step-by-step search.\n");
  return agree;
}

}  // namespace tabuleiro
