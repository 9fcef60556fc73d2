/*
 * Exercises the engine's parts apart from routines: falling bodies, widgets and lists, text input,
 * audio requests, the animator, random draws and the log. The fixture tests build a small object
 * tree in an engine, set plain fields on the components, then either advance simulated time or
 * call the layout directly, and compare positions or recorded events with values worked out by
 * hand. Positions and rectangles are relative to the parent, so the expected numbers are sums
 * along the chain. Random and Log are tested on their own, without an engine.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RigidBody.h"
#include "platform/engine/Widgets.h"
#include "tests/support/EngineHarness.h"

namespace tabuleiro::engine {
namespace {

class PartsTest : public tests::EngineHarness {};

TEST_F(PartsTest, DroppedBodiesSettleOnTheirFloorAndSleep) {
  SceneObject& board = engine.CreateObject("board");
  board.localPosition = {0, 1, 0};
  SceneObject& pit = board.AddChild("pit");
  pit.localPosition = {2, 0.5f, 0};
  pit.AddComponent<Floor>().height = 0.25f;
  SceneObject& seed = pit.AddChild("seed");
  seed.localPosition = {0.1f, 3, 0};
  RigidBody& body = seed.AddComponent<RigidBody>();
  // The seed starts at world height 1 + 0.5 + 3 = 4.5 and has 2.75 to fall to 1.75. The two
  // seconds must cover both the fall and the body going to sleep.
  engine.RunFor(2);
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_FLOAT_EQ(seed.WorldPosition().y, 1.75f);  // board 1 + pit 0.5 + floor height 0.25
  EXPECT_FLOAT_EQ(seed.WorldPosition().x, 2.1f);
}

TEST_F(PartsTest, BodiesHoldStillWhilePausedKinematicOrAsleep) {
  struct Case {
    const char* name;
    double timeScale;
    bool kinematic;
    bool asleep;
    bool falls;
  };
  for (const Case& c : {Case{"running", 1, false, false, true}, Case{"paused", 0, false, false, false},
                        Case{"kinematic", 1, true, false, false}, Case{"asleep", 1, false, true, false}}) {
    SCOPED_TRACE(c.name);
    // Each case gets its own engine, so the time scale set for one cannot leak into the next.
    Engine fresh;
    SceneObject& pit = fresh.CreateObject("pit");
    pit.AddComponent<Floor>();
    SceneObject& seed = pit.AddChild("seed");
    seed.localPosition = {0, 2, 0};
    RigidBody& body = seed.AddComponent<RigidBody>();
    body.isKinematic = c.kinematic;
    if (c.asleep) body.Sleep();
    fresh.SetTimeScale(c.timeScale);
    fresh.RunFor(0.2);
    // The seed starts at exactly 2, so any downward movement at all counts as falling.
    EXPECT_EQ(seed.WorldPosition().y < 2, c.falls);
  }
}

TEST_F(PartsTest, AWokenBodyFallsAgain) {
  SceneObject& pit = engine.CreateObject("pit");
  pit.AddComponent<Floor>();
  SceneObject& seed = pit.AddChild("seed");
  RigidBody& body = seed.AddComponent<RigidBody>();
  engine.RunFor(0.1);
  ASSERT_TRUE(body.IsSleeping());
  // The sleeping body does not notice that its floor has dropped; it takes WakeUp to make it fall
  // the remaining distance to -1.
  pit.GetComponent<Floor>()->height = -1;
  body.WakeUp();
  engine.RunFor(1);
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_FLOAT_EQ(seed.WorldPosition().y, -1);
}

TEST_F(PartsTest, WidgetRectsAddUpAlongTheChainAndOpacityMultiplies) {
  SceneObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& panel = canvas.AddChild("panel");
  panel.AddComponent<Image>().rect = {100, 50, 800, 600};
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  SceneObject& holder = panel.AddChild("holder");  // no widget here: skipped
  Text& label = holder.AddChild("label").AddComponent<Text>();
  label.rect = {10, 20, 200, 40};
  label.color.a = 0.8f;
  // The origin is the panel's plus the label's: x 100 + 10 and y 50 + 20. The opacity is the
  // group's 0.5 times the label's own 0.8, which gives 0.4.
  Rect r = label.CanvasRect();
  EXPECT_FLOAT_EQ(r.x, 110);
  EXPECT_FLOAT_EQ(r.y, 70);
  EXPECT_FLOAT_EQ(r.width, 200);
  EXPECT_FLOAT_EQ(label.EffectiveOpacity(), 0.4f);
  EXPECT_TRUE(r.Contains(110, 70));
  // The left edge belongs to the rectangle but the right one does not: 110 + 200 = 310 is already
  // outside.
  EXPECT_FALSE(r.Contains(310, 70));
}

TEST_F(PartsTest, AScaledObjectGrowsItsWidgetAndWhatLiesBelowIt) {
  SceneObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& card = canvas.AddChild("card");
  card.AddComponent<Image>().rect = {100, 50, 400, 100};
  card.localScale = {2, 2, 1};
  Text& name = card.AddChild("name").AddComponent<Text>();
  name.rect = {10, 20, 200, 40};
  // A text turned round for the far side keeps its size.
  name.object().localScale = {-1, -1, 1};
  // An object's own scale stretches its widget from the top left corner, so x stays at 100 while
  // 400 by 100 becomes 800 by 200.
  const Rect drawn = card.GetComponent<Image>()->CanvasRect();
  EXPECT_FLOAT_EQ(drawn.x, 100);
  EXPECT_FLOAT_EQ(drawn.width, 800);
  EXPECT_FLOAT_EQ(drawn.height, 200);
  // The parent's scale applies to the child's offset as well as its size: x is 100 + 2 * 10 = 120
  // and y is 50 + 2 * 20 = 90. The child's own -1 changes neither.
  const Rect inner = name.CanvasRect();
  EXPECT_FLOAT_EQ(inner.x, 120);
  EXPECT_FLOAT_EQ(inner.y, 90);
  EXPECT_FLOAT_EQ(inner.width, 400);
  EXPECT_FLOAT_EQ(inner.height, 80);
  EXPECT_FLOAT_EQ(name.CanvasScale(), 2);
}

TEST_F(PartsTest, VerticalListStacksItsShownChildren) {
  SceneObject& list = engine.CreateObject("list");
  VerticalList& layout = list.AddComponent<VerticalList>();
  layout.spacing = 10;
  std::vector<Widget*> rows;
  for (int i = 0; i < 3; ++i) {
    Widget& row = list.AddChild("row").AddComponent<Text>();
    row.rect.height = 50;
    rows.push_back(&row);
  }
  // A hidden row takes up neither its height nor a gap, so the third row follows the first
  // directly at 50 + 10 = 60.
  rows[1]->object().SetActive(false);
  layout.Layout();
  EXPECT_FLOAT_EQ(rows[0]->rect.y, 0);
  EXPECT_FLOAT_EQ(rows[2]->rect.y, 60);
}

TEST_F(PartsTest, VerticalListScrollsWithinItsContent) {
  SceneObject& list = engine.CreateObject("list");
  VerticalList& layout = list.AddComponent<VerticalList>();
  layout.rect.height = 100;
  layout.spacing = 10;
  Widget* last = nullptr;
  for (int i = 0; i < 4; ++i) {
    last = &list.AddChild("row").AddComponent<Text>();
    last->rect.height = 50;
  }
  // 230 high in a window of 100: 130 to scroll.
  EXPECT_FALSE(layout.ScrollBy(-40));
  // ScrollBy reports whether the offset moved. An overshoot is cut to the end of the content and
  // still counts as a move; a further push from there returns false.
  EXPECT_TRUE(layout.ScrollBy(500));
  EXPECT_FLOAT_EQ(layout.scrollOffset, 130);
  // Unscrolled, the last row starts at 3 * (50 + 10) = 180; less the offset of 130 that is 50,
  // which puts its bottom edge on the window's.
  EXPECT_FLOAT_EQ(last->rect.y, 50);
  EXPECT_FALSE(layout.ScrollBy(10));
  // Rows taken away shorten it: the offset comes back inside.
  last->object().SetActive(false);
  // Three rows are 170 high, which leaves 70 to scroll, so laying out again must pull the old
  // offset of 130 back.
  layout.Layout();
  EXPECT_FLOAT_EQ(layout.scrollOffset, 70);
}

TEST_F(PartsTest, InputFieldLimitCountsCharactersNotBytes) {
  InputField& field = engine.CreateObject("nick").AddComponent<InputField>();
  field.characterLimit = 4;
  // The ã takes two bytes in UTF-8, so a limit of four bytes would already stop at "Joã".
  field.SetText("Joãozinho");
  EXPECT_EQ(field.text, "João");
  std::string submitted;
  field.onEndEdit.push_back([&](const std::string& t) { submitted = t; });
  field.Submit();
  EXPECT_EQ(submitted, "João");
}

TEST_F(PartsTest, AudioSourcesPassEveryRequestOnWithTheirSettings) {
  AudioSource& source = engine.CreateObject("sound").AddComponent<AudioSource>();
  source.clip = "sounds/drop.wav";
  source.volume = 0.5f;
  source.mute = true;  // applied by the front end when it plays
  source.Play();
  source.PlayOneShot("sounds/win.wav", 0.5f);
  source.Stop();
  // Taking the events also empties the queue, which the last check of this test relies on.
  std::vector<AudioEvent> events = engine.audio().TakeEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, AudioEvent::Kind::Play);
  EXPECT_EQ(events[0].clip, "sounds/drop.wav");
  EXPECT_EQ(events[1].kind, AudioEvent::Kind::PlayOneShot);
  // A one-shot's own volume is multiplied by the source's: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(events[1].volume, 0.25f);
  EXPECT_EQ(events[2].kind, AudioEvent::Kind::Stop);
  EXPECT_EQ(events[0].sourceId, source.id());
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(engine.audio().pending().empty());
}

TEST_F(PartsTest, AnimatorRecordsTriggersAndStates) {
  Animator& animator = engine.CreateObject("hand").AddComponent<Animator>();
  engine.RunFor(0.5);
  animator.SetTrigger("pegar");
  animator.SetTrigger("largar");
  animator.Play("idle");
  EXPECT_EQ(animator.triggers(), (std::vector<std::string>{"pegar", "largar"}));
  EXPECT_EQ(animator.lastTrigger(), "largar");
  EXPECT_EQ(animator.currentState(), "idle");
  // The start time is read from the engine's clock, a sum of frame steps, hence the tolerance.
  EXPECT_NEAR(animator.stateStartTime(), 0.5, 1e-9);
}

TEST(RandomTest, SameSeedSameDrawsAndRangesHold) {
  Random a(42);
  Random b(42);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(0, 6);
    EXPECT_EQ(x, b.Range(0, 6));
    seen.insert(x);
    float f = a.Range(-1.0f, 1.0f);
    // The result is not needed, but the draw is: both generators must make the same sequence of
    // calls to stay in step for the next round.
    b.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  // The integer range leaves out its upper bound, so 6 must not turn up in the thousand draws. An
  // empty or reversed range gives back its first argument.
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(a.Range(3, 3), 3);
  EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(LogTest, KeepsTheRecentLinesAndForwardsToTheSink) {
  Log log;
  std::vector<std::string> sunk;
  log.SetSink([&](std::string_view line) { sunk.emplace_back(line); });
  log.Write("oldest");
  for (int i = 0; i < 30000; ++i) log.Write("line " + std::to_string(i));
  EXPECT_EQ(sunk.size(), 30001u);
  EXPECT_LE(log.Lines().size(), 20000u);
  EXPECT_EQ(log.Lines().back(), "line 29999");
  EXPECT_TRUE(log.Contains("line 25000"));
  EXPECT_FALSE(log.Contains("oldest"));
}

}  // namespace
}  // namespace tabuleiro::engine
