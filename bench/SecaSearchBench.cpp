#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "opponents/SecaBench.h"
#include "opponents/SecaSearch.h"

namespace tabuleiro {
namespace {

// One benchmark per level and bench position; the counter is simulated moves per second.
void SearchPosition(benchmark::State& state) {
  const int nivel = static_cast<int>(state.range(0));
  const SecaSearchRequest position = SecaBench::Positions(nivel)[static_cast<std::size_t>(state.range(1))];
  SecaSearch search;
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    const SecaSearchResult result = search.Search(position, nullptr);
    benchmark::DoNotOptimize(result.melhor);
    nodes += result.nodes;
  }
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void BenchPositions(benchmark::internal::Benchmark* bench) {
  const int count = static_cast<int>(SecaBench::Positions(1).size());
  for (int nivel = 1; nivel <= 2; ++nivel) {
    for (int index = 0; index < count; ++index) bench->Args({nivel, index});
  }
}

BENCHMARK(SearchPosition)->Apply(BenchPositions)->Unit(benchmark::kMillisecond);

// The whole set at level 2, as one search after the other.
void SearchAllAtLevelTwo(benchmark::State& state) {
  const std::vector<SecaSearchRequest> positions = SecaBench::Positions(2);
  SecaSearch search;
  for (auto _ : state) {
    for (const SecaSearchRequest& position : positions)
      benchmark::DoNotOptimize(search.Search(position, nullptr));
  }
}
BENCHMARK(SearchAllAtLevelTwo)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tabuleiro
