/*
 * Starts a match with one out-of-range value in the preferences and checks that it is logged and
 * that play still goes on. Each case writes its value before Start, waits for the player's turn,
 * plays one move and waits for the computer's reply.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "tests/core/SecaMatchFixture.h"

namespace tabuleiro::tests {
namespace {

struct BadValue {
  std::string_view key;
  int value;

  // GoogleTest finds this by argument lookup and prints a failing case as key=value instead of raw
  // bytes.
  friend void PrintTo(const BadValue& c, std::ostream* os) { *os << c.key << "=" << c.value; }
};

class BadStoredSetup : public SecaMatchFixture, public ::testing::WithParamInterface<BadValue> {};

// A store edited by hand must never leave a match where nobody can move: the value is named in
// the log, its default takes its place, and the player and the computer both move.
TEST_P(BadStoredSetup, IsLoggedAndTheMatchAgainstTheComputerGoesOn) {
  const BadValue& c = GetParam();
  // Set first, so that a case for this same key overwrites it with its bad value.
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(c.key, c.value);
  Start();
  EXPECT_TRUE(engine->log().Contains("\"" + std::string(c.key) + "\" = " + std::to_string(c.value)));
  ASSERT_TRUE(engine->RunUntil([] { return Master::pdJogar; }, 5, kFrame));
  EXPECT_EQ(Master::vez, 0);
  EXPECT_TRUE(Master::vsComputer);

  // The loop needs a seed somewhere in row 0, which holds before the first move.
  int pit = 0;
  while (Master::numOru[0][pit] == 0) ++pit;
  ASSERT_TRUE(Play(0, pit));
  // Two moves counted means that the player's and the computer's are both done, and pdJogar that
  // the turn is open again.
  ASSERT_TRUE(engine->RunUntil([] { return Master::iteracoes == 2 && Master::pdJogar; }, 20, kFrame))
      << "the computer never answered";
  EXPECT_EQ(Master::vez, 0);
}

INSTANTIATE_TEST_SUITE_P(Store, BadStoredSetup,
                         ::testing::Values(BadValue{keys::kFirstPlayer, 5}, BadValue{keys::kFirstPlayer, -1},
                                           BadValue{keys::kFirstPlayer, 2},
                                           BadValue{keys::kFirstPlayer, 1000000},
                                           BadValue{keys::kNumPlayer, 4}, BadValue{keys::kNumPlayer, -1},
                                           BadValue{keys::kNumPlayer, 1000000}, BadValue{keys::kTutorial, 4},
                                           BadValue{keys::kTutorial, -1}, BadValue{keys::kGLevel, 3},
                                           BadValue{keys::kGLevel, -1}, BadValue{keys::kGLevel, 2147483647}));

}  // namespace
}  // namespace tabuleiro::tests
