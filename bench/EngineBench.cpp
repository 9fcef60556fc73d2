/*
 * Measures one engine step over a busy scene, with components that update each frame and endless
 * routines spread evenly over five kinds of wait. The routines share one counter by reference.
 * Building the scene and its first step come before the timed loop, so neither is part of the
 * result.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RoutineScheduler.h"

namespace tabuleiro::engine {
namespace {

class Spinner : public Component {
 public:
  void Update() override { angle += 1.5f; }
  float angle = 0;
};

Routine EveryFrame(int& counter) {
  for (;;) {
    ++counter;
    co_await NextFrame{};
  }
}

// With steps of 1/60 s this resumes about once in 30 steps; the other steps only pay for a wait
// that is not yet due.
Routine EveryHalfSecond(int& counter) {
  for (;;) {
    ++counter;
    co_await WaitForSeconds{0.5};
  }
}

Routine EverySecondOfRealTime(int& counter) {
  for (;;) {
    ++counter;
    co_await WaitForSecondsRealtime{1};
  }
}

Routine AtEndOfFrame(int& counter) {
  for (;;) {
    ++counter;
    co_await EndOfFrame{};
  }
}

// The benchmark never sets the flag, so these routines stay at their first wait and cost only the
// checking of the condition.
Routine UntilFlag(const bool& flag, int& counter) {
  for (;;) {
    co_await WaitUntil{[&flag] { return flag; }};
    ++counter;
  }
}

// One frame of a scene with 200 updating objects and 100 routines waiting on mixed waits.
void BM_EngineFrame(benchmark::State& state) {
  Engine engine;
  int counter = 0;
  bool flag = false;
  SceneObject& board = engine.CreateObject("board");
  std::vector<Spinner*> spinners;
  for (int i = 0; i < 200; ++i) {
    // Odd numbers become children of the one board and even ones each get a "row" of their own, so
    // the scene has both a wide parent and many small ones.
    SceneObject& object = (i % 2 ? board : engine.CreateObject("row")).AddChild("seed " + std::to_string(i));
    spinners.push_back(&object.AddComponent<Spinner>());
  }
  for (int i = 0; i < 100; ++i) {
    Spinner& owner = *spinners[static_cast<std::size_t>(i)];
    switch (i % 5) {
      case 0:
        owner.StartRoutine(EveryFrame(counter));
        break;
      case 1:
        owner.StartRoutine(EveryHalfSecond(counter));
        break;
      case 2:
        owner.StartRoutine(EverySecondOfRealTime(counter));
        break;
      case 3:
        owner.StartRoutine(AtEndOfFrame(counter));
        break;
      default:
        owner.StartRoutine(UntilFlag(flag, counter));
        break;
    }
  }
  engine.Step(1.0 / 60);  // Start runs once
  for (auto _ : state) {
    engine.Step(1.0 / 60);
    benchmark::DoNotOptimize(counter);
  }
  state.counters["routines"] = static_cast<double>(engine.scheduler().RunningCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tabuleiro::engine
