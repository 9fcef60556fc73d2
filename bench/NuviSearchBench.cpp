#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "opponents/NuviBench.h"
#include "opponents/NuviReferenceSearch.h"
#include "opponents/NuviSearch.h"

namespace tabuleiro {
namespace {

// One benchmark per depth and Nuvi bench position; the counter is simulated moves per second.
void NuviSearchPosition(benchmark::State& state) {
  const NuviSearchRequest position =
      NuviBench::Positions(static_cast<int>(state.range(0)))[static_cast<std::size_t>(state.range(1))];
  NuviSearch search;
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    const NuviSearchResult result = search.Search(position);
    benchmark::DoNotOptimize(result.melhor);
    nodes += result.nodes;
  }
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void NuviBenchPositions(benchmark::internal::Benchmark* bench) {
  const int count = static_cast<int>(NuviBench::Positions(4).size());
  for (int limite : {4, 10})
    for (int index = 0; index < count; ++index) bench->Args({limite, index});
}

BENCHMARK(NuviSearchPosition)->Apply(NuviBenchPositions)->Unit(benchmark::kMillisecond);

// Positions from games played out, at level 2, one search after the other: the fast search and
// the step-by-step one it is checked against.
void NuviGamePositionsFast(benchmark::State& state) {
  const std::vector<NuviSearchRequest> positions = NuviBench::GamePositions(1, 2026, 10);
  NuviSearch search;
  for (auto _ : state)
    for (const NuviSearchRequest& position : positions) benchmark::DoNotOptimize(search.Search(position));
}
BENCHMARK(NuviGamePositionsFast)->Unit(benchmark::kMillisecond);

void NuviGamePositionsStepByStep(benchmark::State& state) {
  const std::vector<NuviSearchRequest> positions = NuviBench::GamePositions(1, 2026, 10);
  NuviReferenceSearch search;
  for (auto _ : state)
    for (const NuviSearchRequest& position : positions) benchmark::DoNotOptimize(search.CallMax(position));
}
BENCHMARK(NuviGamePositionsStepByStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tabuleiro
