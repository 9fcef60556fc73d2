/*
 * Checks how fast requests are let through, first on a RateLimiter alone with the times passed in
 * by hand, then through a whole back end with its default limits. The back end's clock stands
 * still unless a test moves `now`, so nothing refills during a loop and the number of 429 answers
 * is exact.
 */
#include <gtest/gtest.h>

#include "server/service/RateLimiter.h"
#include "tests/server/BackEndFixture.h"

namespace tabuleiro::tests {
namespace {

using server::RateLimiter;

TEST(RateLimiterTest, ABurstThenTheRateAndEachKeyOnItsOwn) {
  // Two a second with a burst of four. Half a second after the burst is spent, 0.5 × 2 = 1 request
  // passes and the next does not.
  RateLimiter limiter(2, 4);
  const double start = 1000;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(limiter.Allow("a", start)) << i;
  EXPECT_FALSE(limiter.Allow("a", start));
  EXPECT_TRUE(limiter.Allow("b", start));
  EXPECT_TRUE(limiter.Allow("a", start + 0.5));
  EXPECT_FALSE(limiter.Allow("a", start + 0.5));
  // A long pause fills the bucket to its burst, not beyond.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(limiter.Allow("a", start + 60)) << i;
  EXPECT_FALSE(limiter.Allow("a", start + 60));
  // A rate and burst of zero switch the limit off; they do not refuse everything.
  RateLimiter off(0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.Allow("a", start));
}

class BackEndRateLimitTest : public BackEndFixture {};

TEST_F(BackEndRateLimitTest, AnAddressLoggingInOverAndOverIsHeldBack) {
  // The default limits let an address register 30 players at once, then one every two seconds.
  int refused = 0;
  for (int i = 0; i < 35; ++i) {
    server::WebAnswer answer = Post("Registar.php?&functionName=RegisterAnonim",
                                    {{"deviceid", "d" + std::to_string(i)}, {"Nome", "P"}, {"versao", "1"}});
    if (answer.status == 429) ++refused;
  }
  EXPECT_EQ(refused, 5);
  // The refused registrations created no player.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM players WHERE is_bot = 0"), 30);
  now += 2;
  EXPECT_EQ(Post("Registar.php?&functionName=RegisterAnonim",
                 {{"deviceid", "later"}, {"Nome", "P"}, {"versao", "1"}})
                .status,
            200);
}

TEST_F(BackEndRateLimitTest, ADeviceAskingTooFastIsHeldBack) {
  Device device = RegisterAnonim("fast", "F");
  int refused = 0;
  for (int i = 0; i < 60; ++i) {
    if (Post("Registar.php?functionName=OnlineNow", {{"id_player", "11"}}, device.secret).status == 429)
      ++refused;
  }
  // 40 at once.
  EXPECT_EQ(refused, 20);
  now += 1;
  EXPECT_EQ(Post("Registar.php?functionName=OnlineNow", {{"id_player", "11"}}, device.secret).status, 200);
}

}  // namespace
}  // namespace tabuleiro::tests
