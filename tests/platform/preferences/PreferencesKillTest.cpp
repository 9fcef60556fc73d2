// A process killed at any moment while it writes never leaves a damaged or inconsistent store.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/files/DataFolder.h"
#include "platform/preferences/SqlitePreferences.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::preferences {
namespace {

constexpr int kRounds = 40;
constexpr int kMaxLifeMilliseconds = 40;

std::string Padding(int counter) {
  return std::string(static_cast<std::size_t>(300 + counter % 700), 'p');
}

// Writes forever, one step per key: the counter, then a text that repeats it, then a key that
// changes type each time. After `counter` is stored, the child tells the parent on `done`. It
// starts by redoing the last counter, whose later keys an earlier kill may have cut off.
int WriteUntilKilled(const files::DataFolder& folder, int done) {
  SqlitePreferences prefs(folder, {});
  for (int counter = std::max(prefs.GetInt("counter"), 1);; ++counter) {
    prefs.SetInt("counter", counter);
    if (::write(done, &counter, sizeof counter) != sizeof counter) return 1;
    prefs.SetString("check", std::to_string(counter) + Padding(counter));
    if (counter % 2 == 0) {
      prefs.SetInt("mixed", counter);
    } else {
      prefs.SetString("mixed", std::to_string(counter));
    }
  }
}

int LastReported(int done) {
  int last = 0;
  int value = 0;
  while (::read(done, &value, sizeof value) == sizeof value) last = value;
  return last;
}

TEST(PreferencesKillTest, EveryKillLeavesAConsistentStoreAndTheCounterNeverGoesBack) {
  tests::TempDir dir;
  const files::DataFolder folder(dir.Path());
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> life(0, kMaxLifeMilliseconds);

  int previous = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = tests::StartChild([&] {
      ::close(pipeEnds[0]);
      return WriteUntilKilled(folder, pipeEnds[1]);
    });
    ::close(pipeEnds[1]);
    // The kill comes at a random moment after the child has stored one new counter, so that every
    // round makes progress however slowly a loaded machine starts the child.
    int started = 0;
    for (int report = 0; report < 2; ++report) {
      int value = 0;
      if (::read(pipeEnds[0], &value, sizeof value) == sizeof value) started = value;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(life(random)));
    ::kill(child, SIGKILL);
    tests::WaitForChild(child);
    const int reported = std::max(started, LastReported(pipeEnds[0]));
    ::close(pipeEnds[0]);

    std::vector<std::string> log;
    SqlitePreferences prefs(folder, [&](std::string_view line) { log.emplace_back(line); });
    ASSERT_TRUE(log.empty()) << log.front();
    const int counter = prefs.GetInt("counter");
    EXPECT_GE(counter, previous);
    EXPECT_GE(counter, reported) << "a write that returned was lost";
    // The later keys hold this counter's values, or the previous one's when the kill came between.
    const std::string check = prefs.GetString("check");
    EXPECT_TRUE(check == std::to_string(counter) + Padding(counter) ||
                check == std::to_string(counter - 1) + Padding(counter - 1) ||
                (counter <= 1 && check.empty()))
        << "counter " << counter << ", check " << check.substr(0, 12);
    const int mixedAsInt = prefs.GetInt("mixed");
    const std::string mixedAsText = prefs.GetString("mixed");
    EXPECT_TRUE(prefs.HasKey("mixed") || counter <= 1);
    if (prefs.HasKey("mixed")) {
      const int mixed = mixedAsText.empty() ? mixedAsInt : std::stoi(mixedAsText);
      EXPECT_TRUE(mixed == counter || mixed == counter - 1) << "counter " << counter << ", mixed " << mixed;
      EXPECT_EQ(mixedAsText.empty(), mixed % 2 == 0) << "the type follows the last write";
    }
    previous = counter;
  }
  EXPECT_GT(previous, kRounds) << "the writer made too little progress to test anything";
}

}  // namespace
}  // namespace tabuleiro::preferences
