#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "opponents/SecaBench.h"
#include "opponents/SecaSearch.h"
#include "tests/opponents/SecaGamePositions.h"

namespace tabuleiro {
namespace {

constexpr int kThreads[] = {1, 4};

// One benchmark per level, bench position and number of threads; the counter is simulated moves
// per second.
void SearchPosition(benchmark::State& state) {
  const int nivel = static_cast<int>(state.range(0));
  const SecaSearchRequest position = SecaBench::Positions(nivel)[static_cast<std::size_t>(state.range(1))];
  SecaSearch search(static_cast<int>(state.range(2)));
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
  for (int threads : kThreads) {
    for (int nivel = 1; nivel <= 2; ++nivel) {
      for (int index = 0; index < count; ++index) bench->Args({nivel, index, threads});
    }
  }
}

BENCHMARK(SearchPosition)->Apply(BenchPositions)->Unit(benchmark::kMillisecond);

// The whole set at level 2, as one search after the other.
void SearchAllAtLevelTwo(benchmark::State& state) {
  const std::vector<SecaSearchRequest> positions = SecaBench::Positions(2);
  SecaSearch search(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const SecaSearchRequest& position : positions)
      benchmark::DoNotOptimize(search.Search(position, nullptr));
  }
}
BENCHMARK(SearchAllAtLevelTwo)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Each position's time (its best over the iterations: the machine's other work only ever adds to
// it), and the median and worst of those: what a player waits for the computer's move.
void ReportPerPosition(benchmark::State& state, const std::vector<SecaSearchRequest>& positions) {
  SecaSearch search(static_cast<int>(state.range(0)));
  std::vector<double> best(positions.size(), 1e300);
  for (auto _ : state) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(search.Search(positions[i], nullptr));
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      best[i] = std::min(best[i], ms);
    }
  }
  std::sort(best.begin(), best.end());
  const std::size_t n = best.size();
  state.counters["median_ms"] = n % 2 == 1 ? best[n / 2] : (best[n / 2 - 1] + best[n / 2]) / 2;
  state.counters["worst_ms"] = best.back();
}

void PerPositionOfBench(benchmark::State& state) {
  ReportPerPosition(state, SecaBench::Positions(2));
}
BENCHMARK(PerPositionOfBench)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The level-2 positions of a few self-play games that take the search the most nodes.
const std::vector<SecaSearchRequest>& HardGamePositions() {
  static const std::vector<SecaSearchRequest> hardest = [] {
    constexpr std::size_t kKept = 20;
    std::vector<SecaSearchRequest> positions = tests::SecaGamePositions(4, 2024, 2);
    SecaSearch search;
    std::vector<std::pair<std::uint64_t, std::size_t>> byNodes;
    for (std::size_t i = 0; i < positions.size(); ++i)
      byNodes.emplace_back(search.Search(positions[i], nullptr).nodes, i);
    std::sort(byNodes.rbegin(), byNodes.rend());
    std::vector<SecaSearchRequest> kept;
    for (std::size_t i = 0; i < std::min(kKept, byNodes.size()); ++i)
      kept.push_back(positions[byNodes[i].second]);
    return kept;
  }();
  return hardest;
}

void PerPositionOfGames(benchmark::State& state) {
  ReportPerPosition(state, HardGamePositions());
}
BENCHMARK(PerPositionOfGames)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tabuleiro
