#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "opponents/PiaBench.h"
#include "opponents/PiaReferenceSearch.h"
#include "opponents/PiaSearch.h"

namespace tabuleiro {
namespace {

// range(0): 0 the bench positions, 1 the hard positions of level-2 matches; range(1): the position.
const PiaBench::Position& PositionOf(const benchmark::State& state) {
  const auto& positions = state.range(0) == 0 ? PiaBench::BenchPositions() : PiaBench::HardPositions();
  return positions[static_cast<std::size_t>(state.range(1))];
}

void PiaPositions(benchmark::internal::Benchmark* bench) {
  for (int set = 0; set < 2; ++set) {
    const auto& positions = set == 0 ? PiaBench::BenchPositions() : PiaBench::HardPositions();
    for (std::size_t index = 0; index < positions.size(); ++index)
      bench->Args({set, static_cast<long>(index)});
  }
}

// The level-2 choice as the game makes it; the counter is simulated sowings per second.
void PiaSearchLevelTwo(benchmark::State& state) {
  const PiaBench::Position& position = PositionOf(state);
  PiaSearch search;
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    const PiaSearchResult result = search.Search(position.board, 2);
    benchmark::DoNotOptimize(result.melhor);
    nodes += result.nodes;
  }
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(PiaSearchLevelTwo)->Apply(PiaPositions)->Unit(benchmark::kMillisecond);

// The same choice made step by step, as the opponent's rules read: the time before the fast search.
void PiaReferenceLevelTwo(benchmark::State& state) {
  const PiaBench::Position& position = PositionOf(state);
  PiaReferenceSearch reference;
  for (auto _ : state) benchmark::DoNotOptimize(reference.JogadaAI(position.board, 2).melhor);
}
BENCHMARK(PiaReferenceLevelTwo)->Apply(PiaPositions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tabuleiro
