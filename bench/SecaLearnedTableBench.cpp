#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/scene/GameScene.h"
#include "core/PreferenceKeys.h"
#include "opponents/SecaLearnedTable.h"
#include "platform/engine/Engine.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro {
namespace {

// A data folder holding a table of `entries` distinct board keys, made once per size.
class TableOnDisk {
 public:
  explicit TableOnDisk(std::int64_t entries) : root_(FreshFolder()), folder_(root_) {
    SecaLearnedTable table;
    const auto ignore = [](const std::string&, int) {};
    for (std::int64_t i = 0; i < entries; ++i) {
      // The digits of i in base 5 as the twelve counts: every key differs, no board exceeds 48 seeds.
      std::string key;
      std::int64_t rest = i;
      for (int pit = 0; pit < 12; ++pit, rest /= 5) key += std::to_string(rest % 5) + "_";
      table.AddCase(key, static_cast<int>(i % 97) - 48, ignore);
    }
    table.Save(folder_, [](const std::string&) {});
  }
  ~TableOnDisk() {
    std::error_code code;
    std::filesystem::remove_all(root_, code);
  }
  const files::DataFolder& Folder() const { return folder_; }
  files::DataFolder& Folder() { return folder_; }

 private:
  static std::filesystem::path FreshFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "tabuleiro-bench-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("no temporary folder");
    return name;
  }

  std::filesystem::path root_;
  files::DataFolder folder_;
};

void LoadTable(benchmark::State& state) {
  const TableOnDisk disk(state.range(0));
  for (auto _ : state) {
    SecaLearnedTable table;
    table.Load(disk.Folder(), [](const std::string&) {});
    benchmark::DoNotOptimize(table.Size());
  }
  state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(LoadTable)->Arg(1'000'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A save after a match: the table as loaded plus one learned position.
void SaveTable(benchmark::State& state) {
  const TableOnDisk disk(state.range(0));
  SecaLearnedTable table;
  table.Load(disk.Folder(), [](const std::string&) {});
  int value = 0;
  for (auto _ : state) {
    table.AddCase("4_4_4_4_4_4_4_4_4_4_4_4_", ++value, [](const std::string&, int) {});
    benchmark::DoNotOptimize(table.Save(disk.Folder(), [](const std::string&) {}));
  }
  state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(SaveTable)->Arg(1'000'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// From loading the game scene of a Seca match against the computer to its first frame, with a big
// table in the data folder: the table loads meanwhile, off the main thread.
void StartMatch(benchmark::State& state) {
  TableOnDisk disk(state.range(0));
  preferences::MemoryPreferences prefs;
  prefs.SetInt(keys::kTipoJogo, 1);
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kGLevel, 2);
  for (auto _ : state) {
    auto engine = std::make_unique<engine::Engine>(engine::Services{&prefs, &disk.Folder(), nullptr});
    engine->scenes().Register(scene::kGameSceneName, [](engine::Engine& e, engine::SceneObject& root) {
      scene::BuildGameScene(e, root);
    });
    engine->LoadScene(scene::kGameSceneName);
    engine->Step(1.0 / 60);
    state.PauseTiming();
    engine.reset();  // waits for the table's load
    state.ResumeTiming();
  }
  state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(StartMatch)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tabuleiro
