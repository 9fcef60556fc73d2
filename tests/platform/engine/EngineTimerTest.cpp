/*
 * Checks that component timers follow game time and not the number of frames. A timer catches up
 * on all ticks that came due within a frame, so counts depend on elapsed time, its delay and its
 * rate. Timers belong to a component and are addressed by name for queries and cancelling.
 * Callbacks count into locals of the test, and cases that change time scale or destroy the owner
 * mostly use a fresh Engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineHarness.h"

namespace tabuleiro::engine {
namespace {

// Adds no behaviour; it exists to own timers.
class Clockwork : public Component {};

class TimerTest : public tests::EngineHarness {
 protected:
  Clockwork& clock = engine.CreateObject("clock").AddComponent<Clockwork>();
};

TEST_F(TimerTest, RepeatingTimerTicksAsOftenAsItsRateFitsWhateverTheFrameLength) {
  struct Case {
    double frame;
    double timeScale;
  };
  // One second of game time at a 0.015 s rate from t = 0.015: ticks at 0.015 k for k = 1..66.
  for (const Case c : {Case{1.0 / 60, 1}, Case{1.0 / 30, 1}, Case{0.1, 1}, Case{0.004, 1}, Case{0.25, 1},
                       Case{1.0 / 60, 0.5}}) {
    SCOPED_TRACE(::testing::Message() << "frame " << c.frame << " scale " << c.timeScale);
    Engine fresh;
    Clockwork& owner = fresh.CreateObject("clock").AddComponent<Clockwork>();
    int ticks = 0;
    // The last tick is at 66 * 0.015 = 0.99, the next would be at 1.005. With frames of 0.25 s the
    // first one alone must deliver 16 ticks, up to 0.24.
    owner.InvokeRepeating("turn", 0.015, 0.015, [&] { ++ticks; });
    fresh.SetTimeScale(c.timeScale);
    // Frame lengths are real time: at scale 0.5 it takes 2 real seconds to pass one second of game
    // time.
    fresh.RunFor(1.0 / c.timeScale, c.frame);
    EXPECT_NEAR(fresh.time().time, 1.0, 1e-9);
    EXPECT_EQ(ticks, 66);
  }
}

TEST_F(TimerTest, RepeatingTimerStopsWhilePaused) {
  int ticks = 0;
  clock.InvokeRepeating("turn", 0, 0.015, [&] { ++ticks; });
  Frames(1);
  const int before = ticks;
  // At scale 0 frames go on but game time stands still, so no further tick comes due.
  engine.SetTimeScale(0);
  engine.RunFor(3);
  EXPECT_EQ(ticks, before);
}

TEST_F(TimerTest, InvokeFiresOnceAfterItsDelay) {
  int fired = 0;
  clock.Invoke("once", 0.5, [&] { ++fired; });
  EXPECT_TRUE(clock.IsInvoking("once"));
  // Stops at about 0.49, just short of the delay; the next 0.02 carry the clock past 0.5.
  engine.RunFor(0.49);
  EXPECT_EQ(fired, 0);
  engine.RunFor(0.02);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(clock.IsInvoking("once"));
  engine.RunFor(2);
  EXPECT_EQ(fired, 1);
}

// Ticks are due at 0.1 and 0.2 for "a" and at 0.15 for "b", all within one step. Finishing one
// timer before turning to the next would give a, a, b.
TEST_F(TimerTest, TicksInOneFrameComeInTimeOrderAcrossTimers) {
  std::vector<std::string> order;
  clock.InvokeRepeating("a", 0.1, 0.1, [&] { order.push_back("a"); });
  clock.Invoke("b", 0.15, [&] { order.push_back("b"); });
  engine.Step(0.25);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(TimerTest, CancelByNameOrAll) {
  int a = 0;
  int b = 0;
  clock.InvokeRepeating("a", 0, 0.1, [&] { ++a; });
  clock.InvokeRepeating("b", 0, 0.1, [&] { ++b; });
  Frames(1);
  clock.CancelInvoke("a");
  EXPECT_FALSE(clock.IsInvoking("a"));
  EXPECT_TRUE(clock.IsInvoking("b"));
  engine.RunFor(1);
  // The single tick is the one due at once, with delay 0, in the frame before the cancel.
  EXPECT_EQ(a, 1);
  EXPECT_GT(b, 5);
  clock.CancelInvoke();
  const int bBefore = b;
  engine.RunFor(1);
  EXPECT_EQ(b, bBefore);
}

// The catch-up must look again after each callback: a cancel from inside drops the ticks still due
// in the same frame.
TEST_F(TimerTest, ATimerMayCancelItselfWhileFiring) {
  int ticks = 0;
  clock.InvokeRepeating("turn", 0, 0.01, [&] {
    if (++ticks == 3) clock.CancelInvoke("turn");
  });
  engine.Step(1.0);  // a hundred ticks were due in this one frame
  EXPECT_EQ(ticks, 3);
}

TEST_F(TimerTest, TimersEndWithTheirComponentAndWhenItsObjectIsHidden) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "hidden");
    Engine fresh;
    Clockwork& owner = fresh.CreateObject("clock").AddComponent<Clockwork>();
    int ticks = 0;
    // The first tick is due at 0.5, long after the frame that carries out the destruction, so even
    // one tick means that the timer outlived its owner.
    owner.InvokeRepeating("turn", 0.5, 0.5, [&] { ++ticks; });
    if (destroy) {
      owner.object().Destroy();
    } else {
      owner.object().SetActive(false);
    }
    fresh.RunFor(3);
    EXPECT_EQ(ticks, 0);
  }
}

// With a rate of 0 the due time would never move forward and catching up would have no end, so the
// timer isn't registered and the log says why.
TEST_F(TimerTest, ANonPositiveRateIsRefused) {
  clock.InvokeRepeating("bad", 0, 0, [] {});
  EXPECT_FALSE(clock.IsInvoking("bad"));
  EXPECT_TRUE(engine.log().Contains("rate"));
}

}  // namespace
}  // namespace tabuleiro::engine
