/*
 * Checks the order in which the engine hands lifecycle calls, input and scene changes to
 * components. Probe components append to one event list owned by the fixture, so a single
 * comparison shows both which calls came and their order across objects. Tests usually build
 * objects, clear the list to drop the setup calls, trigger something and advance frames before
 * comparing. Work that is queued, such as taps, clicks, focus changes, posted tasks and
 * destruction, is checked twice: not yet done right after the call, done after the next frame.
 * Tests that need their own clock, options or clean state build a separate Engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/http/Http.h"
#include "tests/support/EngineHarness.h"

namespace tabuleiro::engine {
namespace {

using Events = std::vector<std::string>;

// Writes every lifecycle call into a shared list as "<tag> <call>".
class Probe : public Component {
 public:
  // The list is held by reference, so probes on different objects interleave their entries in one
  // sequence.
  Probe(Events& events, std::string tag) : events_(events), tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  // The flag filters the record, not the call: Update still runs each frame. Tests about other
  // calls turn it off so that advancing frames adds no noise to the expected list.
  void Update() override {
    if (recordUpdates) Note("Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnTap() override { Note("OnTap"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "Focus on" : "Focus off"); }
  void OnApplicationQuit() override { Note("Quit"); }
  bool recordUpdates = true;

 private:
  void Note(const char* call) { events_.push_back(tag_ + " " + call); }
  Events& events_;
  std::string tag_;
};

// Never finishes by itself, so a count that stops growing means the owner's end stopped the
// routine. The counter is a reference into the test and must outlive the routine.
Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

class SceneTest : public tests::EngineHarness {
 protected:
  Events events;
};

// Awake goes to hidden objects and disabled components too, while OnEnable and Start need both the
// object shown and the component enabled. The order is by tree, parent before child, not by
// creation: a1 is added after b but wakes before it, because it sits below a.
TEST_F(SceneTest, AwakeOnAllThenOnEnableOnShownThenStartBeforeTheFirstUpdate) {
  LoadScene("Game", [&](Engine&, SceneObject& root) {
    SceneObject& a = root.AddChild("a");
    a.AddComponent<Probe>(events, "a");
    SceneObject& hidden = root.AddChild("hidden");
    hidden.AddComponent<Probe>(events, "hidden");
    hidden.SetActive(false);
    root.AddChild("b").AddComponent<Probe>(events, "b").SetEnabled(false);
    a.AddChild("a1").AddComponent<Probe>(events, "a1");
  });
  EXPECT_EQ(events, (Events{"a Awake", "a1 Awake", "hidden Awake", "b Awake", "a OnEnable", "a1 OnEnable"}));
  events.clear();
  // Both Starts come before the first Update, so an Update may rely on the Start of other
  // components that were ready in the same frame.
  Frames(1);
  EXPECT_EQ(events, (Events{"a Start", "a1 Start", "a Update", "a1 Update"}));
}

// With no scene build in progress there is nothing to wait for, so Awake and OnEnable arrive
// inside AddComponent itself. Start is still left to the frame.
TEST_F(SceneTest, ComponentsAddedToALiveSceneWakeAtOnceAndStartInTheNextFrame) {
  SceneObject& object = engine.CreateObject("late");
  object.AddComponent<Probe>(events, "late");
  EXPECT_EQ(events, (Events{"late Awake", "late OnEnable"}));
  events.clear();
  Frames(1);
  EXPECT_EQ(events, (Events{"late Start", "late Update"}));
}

// OnEnable and OnDisable follow changes of the combined state, component enabled and object shown,
// not the single setters. Here the first SetEnabled(false) gives OnDisable; the repeat, hiding the
// parent and enabling below a hidden parent change nothing in the combination; showing the parent
// finally gives OnEnable.
TEST_F(SceneTest, EnableAndShowDeliverOnEnableAndOnDisable) {
  SceneObject& parent = engine.CreateObject("parent");
  Probe& probe = parent.AddChild("child").AddComponent<Probe>(events, "p");
  probe.recordUpdates = false;
  events.clear();
  probe.SetEnabled(false);
  probe.SetEnabled(false);
  parent.SetActive(false);
  probe.SetEnabled(true);  // still hidden: nothing yet
  parent.SetActive(true);
  EXPECT_EQ(events, (Events{"p OnDisable", "p OnEnable"}));
  EXPECT_TRUE(probe.IsActiveAndEnabled());
}

TEST_F(SceneTest, StartWaitsUntilTheComponentIsEnabled) {
  Probe& probe = engine.CreateObject("o").AddComponent<Probe>(events, "p");
  // Disabled before its first frame, so the two frames below must pass without a Start. Had one
  // come early, the clear would remove it and the final list would lack "p Start".
  probe.SetEnabled(false);
  Frames(2);
  events.clear();
  probe.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(events, (Events{"p OnEnable", "p Start", "p Update"}));
}

// Instantiate fills the copy first and wakes it afterwards, again with Awake for the whole subtree
// before the first OnEnable. A component can therefore find its finished siblings and children in
// Awake.
TEST_F(SceneTest, TemplateCopiesWakeWhenComplete) {
  Template seed{"Seed", [&](SceneObject& o) {
                  o.AddComponent<Probe>(events, "seed");
                  o.AddChild("shadow").AddComponent<Probe>(events, "shadow");
                  EXPECT_TRUE(events.empty());  // nothing wakes while the copy is being filled
                }};
  SceneObject& holder = engine.CreateObject("holder");
  SceneObject& copy = engine.Instantiate(seed, &holder);
  EXPECT_EQ(copy.name(), "Seed(Clone)");
  EXPECT_EQ(copy.parent(), &holder);
  EXPECT_EQ(events, (Events{"seed Awake", "shadow Awake", "seed OnEnable", "shadow OnEnable"}));
}

// Destroy only marks the object: it can still be found until the next frame has run, so code later
// in the same frame can keep using its reference. OnDisable precedes OnDestroy because the probe
// was enabled.
TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrame) {
  SceneObject& object = engine.CreateObject("doomed");
  object.AddComponent<Probe>(events, "d").recordUpdates = false;
  Frames(1);
  events.clear();
  object.Destroy();
  EXPECT_EQ(engine.Find("doomed"), &object);
  Frames(1);
  EXPECT_EQ(events, (Events{"d OnDisable", "d OnDestroy"}));
  EXPECT_EQ(engine.Find("doomed"), nullptr);
}

TEST_F(SceneTest, LoadReplacesTheSceneAndKeepsThePersistentObjectsWithTheirRoutines) {
  int oldTicks = 0;
  int keptTicks = 0;
  engine.scenes().Register("Menu", [&](Engine& e, SceneObject& root) {
    SceneObject& manager = root.AddChild("Manager");
    manager.AddComponent<Probe>(events, "menu").recordUpdates = false;
    // Made through the engine instead of below root, so it can be kept on its own while the rest
    // of the scene goes.
    SceneObject& holder = e.CreateObject("ConnectionHolder");
    holder.AddComponent<Probe>(events, "holder").recordUpdates = false;
  });
  engine.scenes().Register("Game", [&](Engine&, SceneObject& root) { root.AddChild("Board"); });
  engine.LoadScene("Menu");
  Probe& menu = *engine.Find("Manager")->GetComponent<Probe>();
  Probe& holder = *engine.Find("ConnectionHolder")->GetComponent<Probe>();
  menu.StartRoutine(Forever(oldTicks));
  holder.StartRoutine(Forever(keptTicks));
  // Has to come before the load. Without it the holder would be destroyed together with Manager,
  // and the references taken above would dangle.
  engine.KeepAcrossLoads(holder.object());
  Frames(1);
  events.clear();

  engine.LoadScene("Game");  // outside a frame: at once
  EXPECT_EQ(engine.sceneName(), "Game");
  // The holder adds no entry: a kept object isn't disabled and enabled again by the load.
  EXPECT_EQ(events, (Events{"menu OnDisable", "menu OnDestroy"}));
  EXPECT_EQ(engine.Find("Manager"), nullptr);
  EXPECT_NE(engine.Find("Board"), nullptr);
  EXPECT_EQ(engine.Find("ConnectionHolder"), &holder.object());
  // Both counts are taken after the load, so the comparison doesn't depend on how often the
  // routines ran earlier. Three frames then resume the kept routine three times, and the other not
  // at all.
  const int oldBefore = oldTicks;
  const int keptBefore = keptTicks;
  Frames(3);
  EXPECT_EQ(oldTicks, oldBefore);
  EXPECT_EQ(keptTicks, keptBefore + 3);
}

// Replacing the scene in the middle of Update would destroy the component that is still running.
// The request is therefore held until the frame's end, and a lookup right after it still sees the
// old scene.
TEST_F(SceneTest, LoadDuringAFrameHappensAtItsEnd) {
  engine.scenes().Register("Game", [](Engine&, SceneObject& root) { root.AddChild("Board"); });
  struct Loader : Component {
    explicit Loader(bool& saw) : sawBoard(saw) {}
    void Update() override {
      engine().LoadScene("Game");
      sawBoard = engine().Find("Board") != nullptr;
    }
    bool& sawBoard;
  };
  // Starts as true so that the false expected below also proves that Update ran.
  bool sawBoardDuringFrame = true;
  engine.CreateObject("loader").AddComponent<Loader>(sawBoardDuringFrame);
  Frames(1);
  EXPECT_FALSE(sawBoardDuringFrame);
  EXPECT_EQ(engine.sceneName(), "Game");
  EXPECT_NE(engine.Find("Board"), nullptr);
  EXPECT_EQ(engine.Find("loader"), nullptr);
}

// A wrong name must not cost the player the current scene: the load is refused before anything is
// torn down.
TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
  engine.CreateObject("stays");
  engine.LoadScene("Nowhere");
  EXPECT_TRUE(engine.log().Contains("'Nowhere' couldn't be loaded"));
  EXPECT_NE(engine.Find("stays"), nullptr);
}

// The old scene stays whole until the load is done; there is no frame in which both or neither of
// the scenes can be found.
TEST_F(SceneTest, BackgroundLoadReportsProgressFromZeroToOneAndThenSwitches) {
  engine.scenes().Register("Game", [](Engine&, SceneObject& root) { root.AddChild("Board"); });
  engine.CreateObject("Menu");
  std::shared_ptr<SceneLoad> load = engine.LoadSceneAsync("Game");
  std::vector<float> progress{load->progress};
  // The limit of 20 samples ends the loop if the load never finishes, so the test fails at the
  // assertion below instead of hanging.
  while (!load->isDone && progress.size() < 20) {
    EXPECT_NE(engine.Find("Menu"), nullptr);
    EXPECT_EQ(engine.Find("Board"), nullptr);
    Frames(1);
    progress.push_back(load->progress);
  }
  ASSERT_TRUE(load->isDone);
  EXPECT_EQ(progress.front(), 0.0f);
  EXPECT_EQ(progress.back(), 1.0f);
  // Four samples are the starting zero plus at least three frames, which rules out a load that
  // jumps straight to the end.
  EXPECT_GE(progress.size(), 4u);  // some frames in between
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(engine.sceneName(), "Game");
  EXPECT_EQ(engine.Find("Menu"), nullptr);
  EXPECT_NE(engine.Find("Board"), nullptr);
}

// Clearing the flag holds a load just short of completion: progress stays below 1 and the old
// scene remains, however many frames pass. Setting it again lets the very next frame switch.
TEST_F(SceneTest, BackgroundLoadWaitsForActivation) {
  engine.scenes().Register("Game", [](Engine&, SceneObject&) {});
  std::shared_ptr<SceneLoad> load = engine.LoadSceneAsync("Game");
  load->allowSceneActivation = false;
  Frames(10);
  EXPECT_FALSE(load->isDone);
  EXPECT_LT(load->progress, 1.0f);
  EXPECT_NE(engine.sceneName(), "Game");
  load->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(engine.sceneName(), "Game");
}

// Lookup covers nested, hidden and kept objects alike. A child index past the end gives null
// instead of failing, and the list of roots counts the hidden "a" and the kept object, hence 2.
TEST_F(SceneTest, FindLooksEverywhereIncludingHiddenObjects) {
  SceneObject& a = engine.CreateObject("a");
  SceneObject& deep = a.AddChild("b").AddChild("deep");
  a.SetActive(false);
  SceneObject& kept = engine.CreateObject("kept");
  engine.KeepAcrossLoads(kept);
  EXPECT_EQ(engine.Find("deep"), &deep);
  EXPECT_EQ(engine.Find("kept"), &kept);
  EXPECT_EQ(engine.Find("missing"), nullptr);
  EXPECT_EQ(a.Child(0)->Child(0), &deep);
  EXPECT_EQ(a.Child(5), nullptr);
  EXPECT_EQ(engine.RootObjects().size(), 2u);
}

TEST_F(SceneTest, TapsReachTheEnabledComponentsOfTheTappedObjectInTheNextFrame) {
  SceneObject& pit = engine.CreateObject("0-3");
  pit.AddComponent<Probe>(events, "on").recordUpdates = false;
  Probe& off = pit.AddComponent<Probe>(events, "off");
  off.recordUpdates = false;
  // Two components on one object, one disabled, show that a tap is filtered per component. The
  // probe on "other" shows that it doesn't spread to other objects.
  off.SetEnabled(false);
  engine.CreateObject("other").AddComponent<Probe>(events, "other").recordUpdates = false;
  Frames(1);
  events.clear();
  engine.QueueTap(pit);
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_EQ(events, Events{"on OnTap"});
}

// A queued tap may outlive its target, so delivery has to notice that the object is gone instead
// of calling into it. The load outside a frame carries out the destruction before the tap's turn
// comes.
TEST_F(SceneTest, ATapOnAnObjectDestroyedBeforeDeliveryIsDropped) {
  SceneObject& pit = engine.CreateObject("pit");
  pit.AddComponent<Probe>(events, "pit");
  engine.QueueTap(pit);
  pit.Destroy();
  engine.scenes().Register("Empty", [](Engine&, SceneObject&) {});
  engine.LoadScene("Empty");  // the object is gone before the tap's frame
  // Drops the calls made during setup and teardown; whatever appears afterwards could come only
  // from the frame that handles the tap.
  events.clear();
  Frames(1);
  EXPECT_TRUE(events.empty());
}

// Each of the three conditions is switched off alone, so a failing case names the check that is
// missing. The button is hidden through its parent panel, which means its place in the tree counts
// and not just its own flag.
TEST_F(SceneTest, ClicksRunTheHandlersOnlyOnInteractableShownButtons) {
  struct Case {
    const char* name;
    bool interactable;
    bool shown;
    bool enabled;
    int clicks;
  };
  for (const Case& c :
       {Case{"clickable", true, true, true, 1}, Case{"not interactable", false, true, true, 0},
        Case{"hidden", true, false, true, 0}, Case{"disabled", true, true, false, 0}}) {
    SCOPED_TRACE(c.name);
    // A new engine per case keeps queued clicks and objects of one case out of the next.
    Engine fresh;
    SceneObject& panel = fresh.CreateObject("panel");
    Button& button = panel.AddChild("button").AddComponent<Button>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    button.interactable = c.interactable;
    button.SetEnabled(c.enabled);
    panel.SetActive(c.shown);
    fresh.QueueClick(button);
    EXPECT_EQ(clicks, 0);
    fresh.Step(1.0 / 60);
    EXPECT_EQ(clicks, c.clicks);
  }
}

// Both events wait for the frame and keep their queue order. The quit flag also changes only when
// the frame handles the request, so components hear of it in that same frame.
TEST_F(SceneTest, FocusAndQuitReachTheComponents) {
  engine.CreateObject("a").AddComponent<Probe>(events, "a").recordUpdates = false;
  Frames(1);
  events.clear();
  engine.QueueFocus(false);
  engine.QueueQuit();
  EXPECT_FALSE(engine.quitRequested());
  Frames(1);
  EXPECT_EQ(events, (Events{"a Focus off", "a Quit"}));
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SceneTest, PostedTasksRunOnTheNextFrame) {
  int ran = 0;
  engine.Post([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  Frames(1);
  EXPECT_EQ(ran, 1);
  // The second frame shows that a task leaves the queue once it has run.
  Frames(1);
  EXPECT_EQ(ran, 1);
}

// Stands in for a real client without any network. The request methods return null because this
// test starts no request; only the polls matter.
class CountingHttp : public http::Http {
 public:
  std::shared_ptr<http::WebRequest> Get(const std::string&) override { return nullptr; }
  std::shared_ptr<http::WebRequest> PostForm(const std::string&, const http::FormFields&,
                                             const http::Headers&) override {
    return nullptr;
  }
  std::shared_ptr<http::WebRequest> Upload(const std::string&, const http::FormFields&, const std::string&,
                                           const std::string&, const std::string&,
                                           const http::Headers&) override {
    return nullptr;
  }
  void Poll() override { ++polls; }
  int polls = 0;
};

TEST_F(SceneTest, EachFramePollsTheHttpClientOnce) {
  // Declared before the engine, which receives a bare pointer to it, so it is destroyed after the
  // engine.
  CountingHttp client;
  Engine online({.http = &client});
  // Half a second in steps of 0.1 makes five frames, hence five polls.
  online.RunFor(0.5, 0.1);
  EXPECT_EQ(client.polls, 5);
}

}  // namespace
}  // namespace tabuleiro::engine
