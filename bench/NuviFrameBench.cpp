#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/desktop/DesktopFrontEnd.h"
#include "app/desktop/OffscreenTarget.h"
#include "app/scene/GameScene.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RulesNuvi.h"
#include "opponents/AINuvi.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro {
namespace {

// A Nuvi match against the computer at level 2 in the desktop front end (offscreen), player 0
// clicking its first pit with seeds: the main thread's work of every frame outside the drawing
// (the engine's step, where the computer's routine looks for the search's result), in real time,
// split by whether the computer's search was running during it. The search is on its own thread,
// so the frames it spans should cost what the others do.
void NuviFramesDuringComputerMoves(benchmark::State& state) {
  for (auto _ : state) {
    preferences::MemoryPreferences prefs;
    prefs.SetInt(keys::kTipoJogo, 2);
    prefs.SetInt(keys::kNumPlayer, 0);
    prefs.SetInt(keys::kGLevel, 2);
    prefs.SetInt(keys::kFirstPlayer, 1);
    Master::somaPlayer1 = Master::somaPlayer2 = 0;
    engine::Engine engine({.preferences = &prefs}, 3);
    scene::RegisterGameScene(engine.scenes());
    engine.LoadScene(scene::kGameSceneName);
    app::desktop::OffscreenTarget target(1280, 720);
    app::desktop::DesktopFrontEnd frontEnd(engine, target.renderer(), target.window(),
                                           {.synchronousBoard = true, .sound = false});
    std::vector<double> searching, other;
    constexpr double kFrame = 1.0 / 60;
    int computerMoves = 0;
    bool wasSearching = false;
    // Twenty minutes of play, or the match if it ends sooner.
    for (double t = 0; t < 1200 && Master::somaPlayer1 + Master::somaPlayer2 == 0; t += kFrame) {
      auto* rules = engine.FindComponent<RulesNuvi>();
      const bool search = rules && rules->IsRunning("JogadaAI") && AINuvi::idCampo == -1;
      if (search && !wasSearching) ++computerMoves;
      wasSearching = search;
      if (rules && rules->TakesTouches() && Master::vez == 0) {
        for (int ring : AINuvi::listpl1) {
          if (rules->valores[static_cast<std::size_t>(ring)] == 0) continue;
          const std::string name = std::to_string(ring / 6) + "-" + std::to_string(ring % 6);
          if (auto at = frontEnd.WindowPointOf(name)) frontEnd.ClickAt(*at);
          break;
        }
      }
      const auto start = std::chrono::steady_clock::now();
      frontEnd.Frame(kFrame);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      (search ? searching : other).push_back(ms);
    }
    std::sort(searching.begin(), searching.end());
    std::sort(other.begin(), other.end());
    state.counters["computer_moves"] = computerMoves;
    state.counters["frames_searching"] = static_cast<double>(searching.size());
    state.counters["worst_ms_searching"] = searching.empty() ? 0 : searching.back();
    state.counters["median_ms_searching"] = searching.empty() ? 0 : searching[searching.size() / 2];
    state.counters["worst_ms_other"] = other.empty() ? 0 : other.back();
    state.counters["median_ms_other"] = other.empty() ? 0 : other[other.size() / 2];
  }
}
BENCHMARK(NuviFramesDuringComputerMoves)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tabuleiro
