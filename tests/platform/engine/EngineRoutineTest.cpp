/*
 * Pins down when the engine's coroutines run, wait and end. Small routines push words into an
 * Events list, a Host component owns them, and each test advances frames and compares the list
 * with the exact order expected. A routine runs up to its first wait inside StartRoutine, so its
 * first words are there before any frame has passed. The routines keep references to the test's
 * locals, which must therefore stay alive for as long as frames are stepped. Where a test goes
 * through a table of cases, each case has an engine of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineHarness.h"

namespace tabuleiro::engine {
namespace {

using Events = std::vector<std::string>;

// Owns routines; records its Update so routines can be placed relative to it.
class Host : public Component {
 public:
  // While this is null, Update records nothing; tests that look just at routines leave it so.
  Events* events = nullptr;
  void Update() override {
    if (events) events->push_back("update");
  }
};

// The name is taken by value because the coroutine outlives the call: a reference to the caller's
// temporary string would dangle at the first resume. With two rounds it marks once at the start
// and once in the first frame, then finishes in the second.
Routine Mark(Events& events, std::string name, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    events.push_back(name);
    co_await NextFrame{};
  }
}

// Takes a function that makes the wait rather than the wait itself, so that a table of cases can
// hold it and the nested routine is created when this one runs. The flag is set in the frame in
// which the wait ends.
Routine WaitThenMark(bool& done, std::function<Routine()> wait) {
  co_await wait();
  done = true;
}

Routine GameSeconds(double s) {
  co_await WaitForSeconds{s};
}
Routine RealSeconds(double s) {
  co_await WaitForSecondsRealtime{s};
}

class RoutineTest : public tests::EngineHarness {
 protected:
  Host& NewHost(const std::string& name = "host") { return engine.CreateObject(name).AddComponent<Host>(); }
};

TEST_F(RoutineTest, GameTimeWaitsStopWhilePausedAndRealTimeWaitsGoOn) {
  struct Case {
    const char* name;
    std::function<Routine()> wait;
    double timeScale;
    bool doneAfterTwoSeconds;
  };
  const std::vector<Case> cases = {
      {"game time", [] { return GameSeconds(1); }, 1, true},
      {"game time paused", [] { return GameSeconds(1); }, 0, false},
      {"game time at half speed", [] { return GameSeconds(1.5); }, 0.5, false},
      {"real time", [] { return RealSeconds(1); }, 1, true},
      {"real time paused", [] { return RealSeconds(1); }, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine fresh;
    Host& host = fresh.CreateObject("host").AddComponent<Host>();
    fresh.SetTimeScale(c.timeScale);
    bool done = false;
    host.StartRoutine(WaitThenMark(done, c.wait));
    // RunFor counts unscaled time: at half speed these two seconds are one second of game time,
    // short of the 1.5 waited for, and when paused they are none.
    fresh.RunFor(2);
    EXPECT_EQ(done, c.doneAfterTwoSeconds);
  }
}

TEST_F(RoutineTest, PausedGameWaitResumesOnceTheGameGoesOn) {
  Host& host = NewHost();
  bool done = false;
  host.StartRoutine(WaitThenMark(done, [] { return GameSeconds(0.5); }));
  engine.SetTimeScale(0);
  // However long the pause, it adds nothing to the game clock, so the whole half second is still
  // to come: 0.49 is not enough, 0.49 + 0.02 is.
  engine.RunFor(14.5);
  EXPECT_FALSE(done);
  engine.SetTimeScale(1);
  engine.RunFor(0.49);
  EXPECT_FALSE(done);
  engine.RunFor(0.02);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, WaitEndsInTheFirstFrameWhoseClockReachesIt) {
  Host& host = NewHost();
  bool done = false;
  host.StartRoutine(WaitThenMark(done, [] { return GameSeconds(0.1); }));
  Frames(5);  // 5/60 s < 0.1 s
  EXPECT_FALSE(done);
  Frames(1);  // 6/60 s == 0.1 s, up to rounding of the sums
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, StartRunsUpToTheFirstWaitAtOnce) {
  Host& host = NewHost();
  Events events;
  host.StartRoutine(Mark(events, "a", 3));
  // No frame has passed yet: this mark was made inside StartRoutine.
  EXPECT_EQ(events, Events{"a"});
  Frames(1);
  EXPECT_EQ(events, (Events{"a", "a"}));
}

Routine FrameAndEndOfFrame(Events& events) {
  events.push_back("start");
  co_await NextFrame{};
  events.push_back("next frame");
  co_await EndOfFrame{};
  events.push_back("end of frame");
}

TEST_F(RoutineTest, NextFrameResumesBeforeUpdateAndEndOfFrameAfterIt) {
  Host& host = NewHost();
  Events events;
  host.events = &events;
  Frames(1);  // host started
  // Drops whatever the warm-up frame recorded, so that the list holds exactly one update, from the
  // frame under test.
  events.clear();
  host.StartRoutine(FrameAndEndOfFrame(events));
  Frames(1);
  EXPECT_EQ(events, (Events{"start", "next frame", "update", "end of frame"}));
}

TEST_F(RoutineTest, StoppingOneByNameLeavesTheOthersRunning) {
  Host& host = NewHost();
  Events events;
  host.StartRoutine(Mark(events, "a", 100), "a");
  host.StartRoutine(Mark(events, "b", 100), "b");
  host.StartRoutine(Mark(events, "c", 100), "a");  // same name: stopped together with the first
  Frames(1);
  // Names need not be unique: this ends both routines called "a", and the one called "b" goes on
  // marking once a frame.
  host.StopRoutine("a");
  EXPECT_FALSE(host.IsRunning("a"));
  EXPECT_TRUE(host.IsRunning("b"));
  events.clear();
  Frames(2);
  EXPECT_EQ(events, (Events{"b", "b"}));
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  Host& host = NewHost();
  Events events;
  RoutineHandle a = host.StartRoutine(Mark(events, "a", 100));
  RoutineHandle b = host.StartRoutine(Mark(events, "b", 100));
  host.StopRoutine(a);
  EXPECT_FALSE(host.IsRunning(a));
  EXPECT_TRUE(host.IsRunning(b));
  host.StopAllRoutines();
  EXPECT_FALSE(host.IsRunning(b));
  events.clear();
  Frames(2);
  EXPECT_TRUE(events.empty());
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentOrAHiddenObjectButNotADisabledComponent) {
  struct Case {
    const char* name;
    std::function<void(SceneObject& parent, SceneObject& object, Host& host)> act;
    bool keepsRunning;
  };
  // Hiding or destroying a parent must count the same as doing it to the object itself. Disabling
  // the component is the exception: its routines go on.
  const std::vector<Case> cases = {
      {"object destroyed", [](SceneObject&, SceneObject& o, Host&) { o.Destroy(); }, false},
      {"parent destroyed", [](SceneObject& p, SceneObject&, Host&) { p.Destroy(); }, false},
      {"object hidden", [](SceneObject&, SceneObject& o, Host&) { o.SetActive(false); }, false},
      {"parent hidden", [](SceneObject& p, SceneObject&, Host&) { p.SetActive(false); }, false},
      {"component disabled", [](SceneObject&, SceneObject&, Host& h) { h.SetEnabled(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine fresh;
    SceneObject& parent = fresh.CreateObject("parent");
    SceneObject& object = parent.AddChild("object");
    Host& host = object.AddComponent<Host>();
    Events events;
    host.StartRoutine(Mark(events, "tick", 100));
    c.act(parent, object, host);
    fresh.Step(1.0 / 60);  // destruction happens at the end of this frame
    // Marks made at the start and in the frame of the destruction do not count. Two more frames
    // follow, so a surviving routine adds exactly two.
    events.clear();
    fresh.Step(1.0 / 60);
    fresh.Step(1.0 / 60);
    EXPECT_EQ(events.size(), c.keepsRunning ? 2u : 0u);
  }
}

TEST_F(RoutineTest, ShowingTheObjectAgainDoesNotReviveItsRoutines) {
  Host& host = NewHost();
  Events events;
  host.StartRoutine(Mark(events, "tick", 100), "tick");
  host.object().SetActive(false);
  // No frame passes between hiding and showing, so the routines must end at the moment of hiding
  // and not in some later pass that would find the object active again.
  host.object().SetActive(true);
  events.clear();
  Frames(2);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(host.IsRunning("tick"));
}

TEST_F(RoutineTest, ARoutineOnAHiddenObjectDoesNotStart) {
  Host& host = NewHost();
  host.object().SetActive(false);
  Events events;
  // The returned handle tests as false, and not even the part before the first wait has run.
  EXPECT_FALSE(host.StartRoutine(Mark(events, "tick", 3)));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(engine.log().Contains("not started"));
}

Routine StopsItself(Host& host, Events& events) {
  events.push_back("before");
  co_await NextFrame{};
  // The coroutine is executing at this moment, so the stop can take hold only where it next
  // suspends.
  host.StopRoutine("self");
  events.push_back("after stop");  // runs on to the next wait, then never again
  co_await NextFrame{};
  events.push_back("resumed");
}

// Runs nested inside the routine named "self" and has no name of its own. Stopping that outer
// routine must end this one too, at its next wait.
Routine StopsItsParent(Host& host, Events& events) {
  co_await NextFrame{};
  host.StopRoutine("self");
  events.push_back("child stopped parent");
  co_await NextFrame{};
  events.push_back("child resumed");
}

Routine ParentOf(Host& host, Events& events) {
  co_await StopsItsParent(host, events);
  // Reached only if the child runs to its end, which the stop prevents.
  events.push_back("parent resumed");
}

Routine DestroysItsOwnerNow(Engine& engine, Events& events) {
  events.push_back("loading");
  engine.LoadScene("Other");  // from inside a routine the switch waits for the end of the frame
  events.push_back("still here");
  co_await NextFrame{};
  events.push_back("resumed in the frame of the switch");
  co_await NextFrame{};
  events.push_back("resumed after the switch");
}

TEST_F(RoutineTest, StoppingFromInsideIsSafe) {
  struct Case {
    const char* name;
    std::function<Routine(Host&, Events&)> routine;
    Events expected;
  };
  const std::vector<Case> cases = {
      {"itself", StopsItself, {"before", "after stop"}},
      {"from its nested child", ParentOf, {"child stopped parent"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine fresh;
    Host& host = fresh.CreateObject("host").AddComponent<Host>();
    Events events;
    host.StartRoutine(c.routine(host, events), "self");
    // The routines here need at most two frames to reach their last word, so four would show
    // anything that was wrongly resumed.
    for (int i = 0; i < 4; ++i) fresh.Step(1.0 / 60);
    EXPECT_EQ(events, c.expected);
    EXPECT_FALSE(host.IsRunning("self"));
  }
}

TEST_F(RoutineTest, LoadingASceneFromInsideARoutineWaitsForTheFrameEnd) {
  // An empty builder is enough, since the test is about the switch and not about what the scene
  // contains.
  engine.scenes().Register("Other", [](Engine&, SceneObject&) {});
  Host& host = NewHost();
  Events events;
  host.StartRoutine(DestroysItsOwnerNow(engine, events));
  EXPECT_EQ(events, (Events{"loading", "still here"}));
  // The first frame resumes the routine once and then switches scenes at its end. The host goes
  // with the old scene, so the other two frames add nothing.
  Frames(3);
  EXPECT_EQ(engine.sceneName(), "Other");
  EXPECT_EQ(engine.Find("host"), nullptr);
  EXPECT_EQ(events, (Events{"loading", "still here", "resumed in the frame of the switch"}));
}

Routine Inner(Events& events) {
  events.push_back("inner start");
  co_await NextFrame{};
  events.push_back("inner end");
}

// The clock is taken by reference so that the frame count is the one at the moment of resuming,
// not the one at the start.
Routine Outer(Events& events, const Time& time, std::uint64_t& resumedFrame) {
  events.push_back("outer start");
  co_await Inner(events);
  resumedFrame = time.frameCount;
  events.push_back("outer after inner");
  co_await Inner(events);
  events.push_back("outer end");
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndTheOuterGoesOnInTheFrameItEnds) {
  Host& host = NewHost();
  Events events;
  std::uint64_t resumedFrame = 0;
  RoutineHandle handle = host.StartRoutine(Outer(events, engine.time(), resumedFrame));
  EXPECT_EQ(events, (Events{"outer start", "inner start"}));
  Frames(1);
  // A nested wait costs no extra frame: in frame 1 the first inner ends, the outer goes on and the
  // second inner already runs up to its own wait.
  EXPECT_EQ(resumedFrame, 1u);
  EXPECT_EQ(events, (Events{"outer start", "inner start", "inner end", "outer after inner", "inner start"}));
  Frames(1);
  EXPECT_EQ(events.back(), "outer end");
  EXPECT_FALSE(host.IsRunning(handle));
}

TEST_F(RoutineTest, DestroyingTheOwnerDuringANestedWaitEndsBoth) {
  Host& host = NewHost();
  Events events;
  std::uint64_t resumedFrame = 0;
  host.StartRoutine(Outer(events, engine.time(), resumedFrame));
  host.object().Destroy();
  Frames(3);  // inner resumes once in the frame of the destruction, then both are gone
  // These are the events of a single frame. A second "inner end" would mean that the nested
  // routine had outlived its owner.
  EXPECT_EQ(events, (Events{"outer start", "inner start", "inner end", "outer after inner", "inner start"}));
}

TEST_F(RoutineTest, ResumeOrderIsStartOrderAndLateStartersWaitForTheNextFrame) {
  Host& first = NewHost("first");
  Host& second = NewHost("second");
  Events events;
  // Started in the opposite order of the objects, so scene order cannot explain the result.
  second.StartRoutine(Mark(events, "2", 3));
  first.StartRoutine(Mark(events, "1", 3));
  second.StartRoutine(Mark(events, "3", 3));
  // Each routine has already marked once when it was started; what counts is the order in which
  // the frame resumes them.
  events.clear();
  Frames(1);
  EXPECT_EQ(events, (Events{"2", "1", "3"}));
}

Routine Spawner(Host& host, Events& events) {
  co_await NextFrame{};
  host.StartRoutine(Mark(events, "spawned", 3));  // runs its first part now, then waits
  // Keeps the spawner itself alive into the next frame, so that the new routine is resumed
  // alongside an older one.
  co_await NextFrame{};
}

TEST_F(RoutineTest, ARoutineStartedDuringTheResumePassDoesNotResumeAgainThatFrame) {
  Host& host = NewHost();
  Events events;
  host.StartRoutine(Spawner(host, events));
  Frames(1);
  // The one mark comes from StartRoutine itself. A second would mean that the pass in progress had
  // also picked up the newcomer.
  EXPECT_EQ(events, Events{"spawned"});
  Frames(1);
  EXPECT_EQ(events, (Events{"spawned", "spawned"}));
}

Routine ReadTime(const Time& time, std::vector<double>& seen) {
  co_await NextFrame{};
  seen.push_back(time.time);
}

TEST_F(RoutineTest, AllRoutinesOfAFrameSeeTheSameTime) {
  Host& host = NewHost();
  std::vector<double> seen;
  for (int i = 0; i < 5; ++i) host.StartRoutine(ReadTime(engine.time(), seen));
  Frames(1);
  ASSERT_EQ(seen.size(), 5u);
  // Exact equality is intended: the clock moves once per frame and is not read afresh for each
  // routine.
  for (double t : seen) EXPECT_EQ(t, seen.front());
}

Routine Throws(Events& events) {
  events.push_back("throwing");
  // Suspending first makes the exception escape while the engine is resuming the routine, not
  // while StartRoutine is still on the stack.
  co_await NextFrame{};
  throw std::runtime_error("broken answer");
}

Routine ThrowsNested(Events& events) {
  // The nested exception comes out of this co_await, so the line after it is skipped and the
  // exception goes on to end the outer routine.
  co_await Throws(events);
  events.push_back("outer went on");
}

TEST_F(RoutineTest, AnEscapingExceptionIsLoggedAndEndsOnlyThatRoutine) {
  Host& host = NewHost();
  Events events;
  RoutineHandle failing = host.StartRoutine(ThrowsNested(events), "failing");
  RoutineHandle healthy = host.StartRoutine(Mark(events, "healthy", 100));
  Frames(2);
  // The log names the routine that was started, not the nested one that threw, together with the
  // exception's text.
  EXPECT_TRUE(engine.log().Contains("'failing' ended by an exception: broken answer"));
  EXPECT_FALSE(host.IsRunning(failing));
  EXPECT_TRUE(host.IsRunning(healthy));
  EXPECT_EQ(std::count(events.begin(), events.end(), "outer went on"), 0);
}

Routine WaitFor(Events& events, std::function<bool()> ready, bool until) {
  if (until) {
    // The condition is moved into the wait, which keeps it for as long as the routine is
    // suspended.
    co_await WaitUntil{std::move(ready)};
  } else {
    co_await WaitWhile{std::move(ready)};
  }
  events.push_back("done");
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileFollowTheCondition) {
  for (bool until : {true, false}) {
    SCOPED_TRACE(until ? "WaitUntil" : "WaitWhile");
    Engine fresh;
    Host& host = fresh.CreateObject("host").AddComponent<Host>();
    // Begins with the value that keeps the routine waiting: false for WaitUntil, true for
    // WaitWhile. Flipping it later ends either wait in the next frame.
    bool flag = !until;
    Events events;
    host.StartRoutine(WaitFor(
        events, [&] { return flag; }, until));
    fresh.Step(1.0 / 60);
    fresh.Step(1.0 / 60);
    EXPECT_TRUE(events.empty());
    flag = !flag;
    fresh.Step(1.0 / 60);
    EXPECT_EQ(events, Events{"done"});
  }
}

// Holds a copy of the handle and waits by its id, so the other routine may be gone by the time
// this one looks.
Routine AwaitRoutine(Events& events, RoutineHandle other) {
  co_await WaitForRoutine{other.id};
  events.push_back("other finished");
}

TEST_F(RoutineTest, WaitForRoutineEndsWhenTheOtherFinishesOrIsStopped) {
  Host& host = NewHost();
  Events events;
  RoutineHandle worker = host.StartRoutine(Mark(events, "work", 2));
  host.StartRoutine(AwaitRoutine(events, worker));
  // The worker marks at the start and in frame 1 and finishes in frame 2; the waiter then has
  // until frame 3 to go on.
  Frames(3);
  EXPECT_EQ(events, (Events{"work", "work", "other finished"}));

  events.clear();
  RoutineHandle endless = host.StartRoutine(Mark(events, "work", 1000), "endless");
  host.StartRoutine(AwaitRoutine(events, endless));
  // The stop comes before any frame, so the one "work" is from the start. Being stopped must
  // release the waiter just as finishing does.
  host.StopRoutine("endless");
  Frames(1);
  EXPECT_EQ(events, (Events{"work", "other finished"}));
}

}  // namespace
}  // namespace tabuleiro::engine
