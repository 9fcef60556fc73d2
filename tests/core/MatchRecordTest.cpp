// Match records: the file a finished offline match leaves, read back only when it is whole.
#include <gtest/gtest.h>

#include "core/MatchRecord.h"
#include "platform/engine/Log.h"
#include "platform/files/DataFolder.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

// Checks that match records survive a round trip through JSON, that damaged text is refused with a
// reason, and that saved files are numbered and listed newest first. Each test starts from one
// valid record, whose totals of 36 to 12 read as a win, and the later tests spoil or vary it. The
// folder test depends on its order: save three, damage the newest, read back, then save again.
MatchRecord Sample() {
  MatchRecord record;
  record.variant = 2;
  record.players = 1;
  record.level = 2;
  record.firstPlayer = 1;
  record.taps = {{"1-2", 1}, {"0-3", 0}};
  record.totals = {36, 12};
  record.undos = 1;
  record.endedByChoice = true;
  return record;
}

TEST(MatchRecordTest, ARecordReadsBackAsItWasWritten) {
  const std::optional<MatchRecord> back = MatchRecord::FromJson(Sample().ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToJson(), Sample().ToJson());
  EXPECT_EQ(back->Outcome(), "win");
}

TEST(MatchRecordTest, CutShortMalformedOrImpossibleRecordsAreRefusedWithAReason) {
  const std::string whole = Sample().ToJson();
  // If `from` is not in the text, find gives npos and replace throws, so a change in the JSON
  // spelling fails the test instead of leaving a case unspoiled.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = whole;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  for (const std::string& text :
       {whole.substr(0, whole.size() / 2), std::string(), std::string("[1,2]"),
        replaced("\"version\":1", "\"version\":2"), replaced("\"variant\":2", "\"variant\":7"),
        replaced("\"1-2\"", "\"2-9\""), replaced("\"by\":1", "\"by\":\"x\""), replaced("[36,12]", "[40,12]"),
        replaced("\"taps\"", "\"moves\""), replaced("\"endedByChoice\":true", "\"endedByChoice\":3")}) {
    std::string why;
    EXPECT_FALSE(MatchRecord::FromJson(text, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

TEST(MatchRecordTest, RecordsAreNumberedAndTheNewestReadableComeFirst) {
  tests::TempDir dir;
  const files::DataFolder folder(dir.Path());
  MatchRecord record = Sample();
  for (int totals : {10, 20, 30}) {
    // Totals differ per file, 10-38, 20-28 and 30-18, so the first number tells later which record
    // was read.
    record.totals = {totals, 48 - totals};
    ASSERT_TRUE(MatchRecord::Save(folder, record));
  }
  EXPECT_EQ(MatchRecord::List(folder),
            (std::vector<std::string>{"record-000003.json", "record-000002.json", "record-000001.json"}));
  // The newest is cut short: it is named in the log and left where it is.
  const std::string text = *folder.ReadText("record-000003.json");
  ASSERT_TRUE(folder.WriteTextAtomically("record-000003.json", text.substr(0, 40)));
  engine::Log log;
  // The limit of 5 is above the three files, so only the damaged one can bring the count down to
  // 2.
  const std::vector<MatchRecord> recent = MatchRecord::Recent(folder, 5, log);
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0].totals[0], 20);
  EXPECT_TRUE(log.Contains("record-000003.json is left out: not JSON"));
  EXPECT_EQ(*folder.ReadText("record-000003.json"), text.substr(0, 40));
  // The next record does not overwrite the damaged one.
  EXPECT_EQ(MatchRecord::Save(folder, record), "record-000004.json");
}

}  // namespace
}  // namespace tabuleiro
