/*
 * Checks the turn clock shown in the two players' bars and the tips spent on hints. ManagerVez
 * starts the clock for one player and clears the other bar; running the engine then drains the
 * fill until time is up or StopInvoke holds it. The tests call ManagerVez themselves once the
 * scene has opened.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "platform/engine/Widgets.h"
#include "tests/core/SecaMatchFixture.h"

namespace tabuleiro::tests {
namespace {

struct ClockCase {
  std::string name;
  Position position;
  // After 2 s about 13.3 units are gone, which leaves 16.7 of 30 and a bar still full, but only
  // 1.7 of 15.
  bool fullAfterTwoSeconds;
  double runsOutAfter;  // game seconds
  friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }
};

class TurnClock : public SecaMatchFixture, public ::testing::WithParamInterface<ClockCase> {};

// The clock loses 0.1 units every 0.015 s: 15 units last 2.25 s, 30 units 4.5 s.
TEST_P(TurnClock, RunsLongerForAPlayerWithASinglePitAndStopsWhenItRunsOut) {
  const ClockCase& c = GetParam();
  Start();
  SetPosition(c.position);
  engine::Image& mine = *game.canvas.bar[0];
  engine::Image& theirs = *game.canvas.bar[1];
  // Set to something other than 0, so that the check after ManagerVez proves the bar was cleared.
  theirs.fillAmount = 0.7f;
  game.master->ManagerVez(0);
  EXPECT_EQ(theirs.fillAmount, 0);

  engine->RunFor(2, 1.0 / 200);
  if (c.fullAfterTwoSeconds) {
    EXPECT_GE(mine.fillAmount, 1.0f);
  } else {
    EXPECT_LT(mine.fillAmount, 0.15f);
  }
  // Ends 0.1 s before the clock does, at 2.15 s or 4.4 s in all; the later run of 0.2 s then
  // crosses the end.
  engine->RunFor(c.runsOutAfter - 2.1, 1.0 / 200);
  EXPECT_GT(mine.fillAmount, 0.0f);
  EXPECT_LT(mine.fillAmount, 0.1f);
  EXPECT_FALSE(engine->log().Contains("Turn clock ran out"));
  engine->RunFor(0.2, 1.0 / 200);
  EXPECT_TRUE(engine->log().Contains("Turn clock ran out for player 0"));
  const float stopped = mine.fillAmount;
  engine->RunFor(1, 1.0 / 200);
  EXPECT_EQ(mine.fillAmount, stopped);
}

// Both positions give player 0 two seeds and add up to 48, so the number of filled pits is what
// sets the cases apart.
INSTANTIATE_TEST_SUITE_P(
    Online, TurnClock,
    ::testing::Values(
        ClockCase{"TwoPits", {{{{0, 0, 0, 0, 1, 1}, {4, 4, 4, 4, 4, 4}}}, 11, 11, 0}, false, 2.25},
        ClockCase{"OnePit", {{{{0, 0, 0, 0, 0, 2}, {4, 4, 4, 4, 4, 4}}}, 11, 11, 0}, true, 4.5}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(SecaMatchFixture, StoppingTheClockKeepsTheBarWhereItIs) {
  Start();
  game.master->ManagerVez(1);
  engine->RunFor(1, kFrame);
  game.master->StopInvoke();
  const float stopped = game.canvas.bar[1]->fillAmount;
  EXPECT_LT(stopped, 1.0f);
  EXPECT_EQ(game.canvas.bar[0]->fillAmount, 0);
  engine->RunFor(1, kFrame);
  EXPECT_EQ(game.canvas.bar[1]->fillAmount, stopped);
}

TEST_F(SecaMatchFixture, ATipIsSpentOnAHintAndNoneIsGivenWithoutTips) {
  prefs.SetInt(keys::kNumPlayer, 0);
  Start();
  prefs.SetInt(keys::kTips, 0);  // the first start's tips are spent
  game.master->CallSugestao();
  engine->RunFor(1, kFrame);
  EXPECT_EQ(RegraSeca::posjogClone, nullptr);

  prefs.SetInt(keys::kTips, 2);
  game.master->CallSugestao();
  ASSERT_TRUE(engine->RunUntil([] { return RegraSeca::posjogClone != nullptr; }, 5, kFrame));
  EXPECT_EQ(prefs.GetInt(keys::kTips), 1);
  EXPECT_TRUE(Master::pdJogar);
}

}  // namespace
}  // namespace tabuleiro::tests
