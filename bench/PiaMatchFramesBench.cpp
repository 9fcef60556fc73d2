#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/scene/GameScene.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraPia.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

// Whole headless Pia matches against the computer at level 2, the computer opening: the local
// player plays the first non-empty pit from one that changes with every move, and each match has
// its own random seed. Every frame's work is timed; the counters
// are the worst frame of the matches, and the worst and median frames in which the computer chose
// its move (its search runs inside the frame).
void PiaMatchFrames(benchmark::State& state) {
  std::vector<double> all, searching;
  std::uint64_t seed = 0;
  for (auto _ : state) {
    preferences::MemoryPreferences prefs;
    prefs.SetInt(keys::kTipoJogo, 0);
    prefs.SetInt(keys::kNumPlayer, 0);
    prefs.SetInt(keys::kGLevel, 2);
    prefs.SetInt(keys::kFirstPlayer, 1);
    engine::Engine engine(engine::Services{&prefs, nullptr, nullptr}, ++seed);
    scene::GameScene game;
    engine.scenes().Register(scene::kGameSceneName, [&game](engine::Engine& e, engine::SceneObject& root) {
      game = scene::BuildGameScene(e, root);
    });
    engine.LoadScene(scene::kGameSceneName);
    engine.Step(kFrame);  // the scene starts: a fresh match
    for (int frame = 0; frame < 200000 && !Master::fim; ++frame) {
      if (game.regraPia && Master::vez == 0 && Master::pdJogar && !game.regraPia->IsRunning("MoverPedras")) {
        for (int k = 0; k < 6; ++k) {
          const int pit = (Master::iteracoes * 5 + k) % 6;
          if (Master::numOru[0][pit] == 0) continue;
          if (engine::SceneObject* object = engine.Find("0-" + std::to_string(pit))) engine.QueueTap(*object);
          break;
        }
      }
      const bool computerToMove = Master::vez == 1 && !game.regraPia->IsRunning("MoverPedras");
      const Clock::time_point start = Clock::now();
      engine.Step(kFrame);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      all.push_back(ms);
      if (computerToMove && game.regraPia->IsRunning("MoverPedras")) searching.push_back(ms);
    }
  }
  std::sort(all.begin(), all.end());
  std::sort(searching.begin(), searching.end());
  state.counters["worst frame ms"] = all.empty() ? 0 : all.back();
  state.counters["computer frames"] = static_cast<double>(searching.size());
  state.counters["worst computer frame ms"] = searching.empty() ? 0 : searching.back();
  state.counters["median computer frame ms"] = searching.empty() ? 0 : searching[searching.size() / 2];
}
BENCHMARK(PiaMatchFrames)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace tabuleiro
