// Tips for the hint control: three at the first start, one more each new day, at most five.
#include <gtest/gtest.h>

#include "core/HintCredits.h"
#include "core/PreferenceKeys.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro {
namespace {

TEST(HintCreditsTest, TipsComeOnTheFirstStartAndOnePerNewDayUpToFive) {
  struct Step {
    std::int64_t day;
    int spend;  // tips used before this start
    int tips;   // tips kept after it
  };
  preferences::MemoryPreferences prefs;
  for (const Step& step : {Step{20000, 0, 3}, Step{20000, 0, 3}, Step{20001, 1, 3}, Step{20003, 0, 5},
                           Step{20010, 0, 5}, Step{20005, 2, 3}, Step{20011, 3, 1}}) {
    SCOPED_TRACE(step.day);
    prefs.SetInt(keys::kTips, prefs.GetInt(keys::kTips) - step.spend);
    EXPECT_EQ(HintCredits::Grant(prefs, step.day), step.tips);
  }
  // A clock set back gave nothing and paid no day twice: day 20011 came after the day 20010 noted.
  EXPECT_EQ(prefs.GetInt(keys::kTipsDay), 20011);
}

TEST(HintCreditsTest, TipsKeptBeyondTheMostAreNotTakenAway) {
  preferences::MemoryPreferences prefs;
  prefs.SetInt(keys::kTips, 9);
  EXPECT_EQ(HintCredits::Grant(prefs, 100), 9);
  EXPECT_EQ(HintCredits::Grant(prefs, 101), 9);
}

}  // namespace
}  // namespace tabuleiro
