// Behaviour every preference store shares, run against the in-memory and the SQLite store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/files/DataFolder.h"
#include "platform/preferences/MemoryPreferences.h"
#include "platform/preferences/SqlitePreferences.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::preferences {
namespace {

// The values live in the object and go with it, so kReopens is false and the second round of
// checks is left out.
struct MemoryStore {
  std::unique_ptr<Preferences> Make() { return std::make_unique<MemoryPreferences>(); }
  static constexpr bool kReopens = false;
};

// The folder belongs to this struct, so every Make opens the same one again. Any line the store
// logs fails the test, because nothing in these tests should give it a reason to report.
struct SqliteStore {
  tests::TempDir dir;
  std::unique_ptr<Preferences> Make() {
    return std::make_unique<SqlitePreferences>(files::DataFolder(dir.Path()),
                                               [](std::string_view line) { ADD_FAILURE() << line; });
  }
  static constexpr bool kReopens = true;
};

// Gives each test a new store in subject. Tests write through it and then pass their expectations
// to CheckNowAndAfterReopen as a function that takes the store as a parameter. That parameter is
// needed because subject may be replaced halfway: a reference taken from it earlier dangles once a
// persistent store has been reopened.
template <typename Store>
class PreferencesTest : public ::testing::Test {
 protected:
  // Runs the checks on the store as it is and, for a persistent store, again on a new store
  // object opened on the same folder.
  template <typename Checks>
  void CheckNowAndAfterReopen(Checks checks) {
    checks(*subject);
    if constexpr (Store::kReopens) {
      // Closes the old store first. The assignment alone would run Make while the previous object
      // still had the folder open.
      subject.reset();
      subject = store.Make();
      SCOPED_TRACE("after reopening");
      checks(*subject);
    }
  }

  // Has to be declared before subject, whose initialiser calls store.Make. Destruction runs the
  // other way round, so the preferences close before the temporary folder object goes.
  Store store;
  std::unique_ptr<Preferences> subject = store.Make();
};

using StoreKinds = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(PreferencesTest, StoreKinds);

TYPED_TEST(PreferencesTest, KeysNeverWrittenReadAsDefaults) {
  this->CheckNowAndAfterReopen([](Preferences& prefs) {
    for (std::string_view key : {"tipoJogo", "numPlayer", "gLevel", "tutorial", "firstPlayer", "level2"}) {
      EXPECT_EQ(prefs.GetInt(key), 0) << key;
      EXPECT_EQ(prefs.GetString(key), "") << key;
      // Asked after both getters, so this also shows that reading a key does not create it.
      EXPECT_FALSE(prefs.HasKey(key)) << key;
    }
  });
}

TYPED_TEST(PreferencesTest, WritesAreVisibleAtOnceAndLastWriteWins) {
  Preferences& prefs = *this->subject;
  prefs.SetInt("Moeda", 250);
  prefs.SetString("completeName", "Ana");
  EXPECT_EQ(prefs.GetInt("Moeda"), 250);
  EXPECT_EQ(prefs.GetString("completeName"), "Ana");
  prefs.SetInt("Moeda", -40);
  prefs.SetString("completeName", "");
  this->CheckNowAndAfterReopen([](Preferences& reopened) {
    EXPECT_EQ(reopened.GetInt("Moeda"), -40);
    EXPECT_EQ(reopened.GetString("completeName"), "");
    EXPECT_TRUE(reopened.HasKey("completeName")) << "an empty text is still a value";
  });
}

// A key holds one value at a time; reading it as the other type gives that type's default, and
// the latest write decides the type.
TYPED_TEST(PreferencesTest, ReadingTheOtherTypeGivesItsDefault) {
  Preferences& prefs = *this->subject;
  // The texts "7" and "8" look like numbers, so a store that converted between types would return
  // 7 or 8 here instead of the defaults. toText changes from int to text and toInt the other way.
  prefs.SetInt("toText", 7);
  EXPECT_EQ(prefs.GetString("toText"), "");
  prefs.SetString("toText", "7");
  prefs.SetString("toInt", "8");
  EXPECT_EQ(prefs.GetInt("toInt"), 0);
  prefs.SetInt("toInt", 8);
  this->CheckNowAndAfterReopen([](Preferences& reopened) {
    EXPECT_EQ(reopened.GetInt("toText"), 0);
    EXPECT_EQ(reopened.GetString("toText"), "7");
    EXPECT_EQ(reopened.GetInt("toInt"), 8);
    EXPECT_EQ(reopened.GetString("toInt"), "");
  });
}

TYPED_TEST(PreferencesTest, DeletedKeyIsGoneAndReadsDefaults) {
  Preferences& prefs = *this->subject;
  prefs.SetString("AppleUserId", "000123.abc");
  prefs.SetInt("gameOrtutorial", 1);
  prefs.SetInt("numPlayer", 2);
  ASSERT_TRUE(prefs.HasKey("AppleUserId"));
  prefs.DeleteKey("AppleUserId");
  // Deleting a key that does not exist is allowed and must not create it.
  prefs.DeleteKey("neverWritten");
  prefs.DeleteKey("numPlayer");
  prefs.SetInt("numPlayer", 1);
  this->CheckNowAndAfterReopen([](Preferences& reopened) {
    EXPECT_FALSE(reopened.HasKey("AppleUserId"));
    EXPECT_EQ(reopened.GetString("AppleUserId"), "");
    EXPECT_FALSE(reopened.HasKey("neverWritten"));
    EXPECT_TRUE(reopened.HasKey("gameOrtutorial")) << "other keys are untouched";
    EXPECT_EQ(reopened.GetInt("numPlayer"), 1) << "a key written again after deletion";
  });
}

// Keys and texts come from players and servers; they are stored verbatim, never interpreted.
TYPED_TEST(PreferencesTest, AnyKeyAndTextIsStoredVerbatim) {
  // The length of 3 keeps the NUL and the "b"; without it the string would be just "a". Both
  // constants are static so that the lambda below can use them without a capture.
  static const std::string withNul("a\0b", 3);
  static const std::string_view cases[] = {
      "x'); DROP TABLE preferences; --", "nome com espaço ç ã", withNul, "\"quoted\"", "%s%n", ""};
  int index = 0;
  for (std::string_view text : cases) {
    this->subject->SetString(text, text);
    // The "#" gives each text a second key, since an int stored under the text itself would
    // replace the string. The ints run from 1 to 6 in list order, and the check counts them again
    // from the start on each run.
    this->subject->SetInt(std::string(text) + "#", ++index);
  }
  this->CheckNowAndAfterReopen([](Preferences& reopened) {
    int expected = 0;
    for (std::string_view text : cases) {
      EXPECT_EQ(reopened.GetString(text), text);
      EXPECT_EQ(reopened.GetInt(std::string(text) + "#"), ++expected);
    }
    EXPECT_FALSE(reopened.HasKey("a")) << "a key with a NUL byte is not cut short";
  });
}

TYPED_TEST(PreferencesTest, LongTextsAndExtremeIntsRoundTrip) {
  static const std::string friends(200000, '7');
  this->subject->SetString("idfbFriends", friends);
  this->subject->SetInt("max", 2147483647);
  // 2147483648 does not fit in a 32-bit int, so the smallest value is reached by subtraction.
  this->subject->SetInt("min", -2147483647 - 1);
  this->CheckNowAndAfterReopen([](Preferences& reopened) {
    EXPECT_EQ(reopened.GetString("idfbFriends"), friends);
    EXPECT_EQ(reopened.GetInt("max"), 2147483647);
    EXPECT_EQ(reopened.GetInt("min"), -2147483647 - 1);
  });
}

}  // namespace
}  // namespace tabuleiro::preferences
