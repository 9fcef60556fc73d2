// A finished offline match leaves its record; replay and play take it back in.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/MatchRecord.h"
#include "platform/files/DataFolder.h"
#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

// Runs the program end to end in a temporary data folder and checks that the record one run leaves
// can be taken in by another. Printed lines are picked out with LastLine and CountLines, while the
// record file is read through DataFolder and MatchRecord. The order of runs matters: a record must
// be on disk before replay or play names it, a replay adds no record, and a play to the end adds
// the next number.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  const std::size_t start = text.rfind('\n', end);
  // For "a\nbc\n", end is 3 and start is 1, so the cut begins at 2 and is 3 - 2 + 1 = 2 long:
  // "bc". Text with a single line has no newline to find and is cut from 0.
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Looking for a newline plus the prefix keeps matches inside a line from counting, but misses the
// first line, which has no newline before it; starts_with adds that one. For "a\nab\nb" and "a"
// this gives 1 + 1 = 2.
int CountLines(const std::string& text, const std::string& start) {
  int count = 0;
  for (std::size_t at = 0; (at = text.find("\n" + start, at)) != std::string::npos; ++at) ++count;
  return count + (text.starts_with(start) ? 1 : 0);
}

TEST(MatchRecordFlow, AFinishedMatchIsKeptAndPlaysBackToTheSameResult) {
  tests::TempDir dir;
  const std::string data = " --data-dir " + dir.Path().string();
  std::string taps;
  // Eight rounds over the six near pits give 48 taps. That is more than the match needs, because
  // pits the rules do not take are skipped.
  for (int round = 0; round < 8; ++round)
    for (int pit = 0; pit < 6; ++pit)
      taps += (taps.empty() ? "" : ",") + std::string("0-") + std::to_string(pit);
  const tests::Outcome played = tests::RunTabuleiro("play --variant pia --taps " + taps + data);
  ASSERT_EQ(played.status, 0) << played.output;
  const std::string result = LastLine(played.output);
  // A run whose taps give out before the end prints a null result, so this prefix proves that the
  // match was finished.
  ASSERT_TRUE(result.starts_with("{\"result\":{\"totals\"")) << result;

  const files::DataFolder folder(dir.Path());
  ASSERT_EQ(MatchRecord::List(folder), std::vector<std::string>{"record-000001.json"});
  const std::optional<MatchRecord> record = MatchRecord::FromJson(*folder.ReadText("record-000001.json"));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->variant, 0);
  EXPECT_EQ(record->players, 0);
  EXPECT_FALSE(record->endedByChoice);
  // The move lines cover both sides, and so do the record's taps, so the two counts must agree.
  const int moves = CountLines(played.output, "{\"move\"");
  EXPECT_EQ(static_cast<int>(record->taps.size()), moves);

  // Both sides' taps played back give the same moves and result, and leave no new record.
  const std::string file = (dir.Path() / "record-000001.json").string();
  const tests::Outcome replayed = tests::RunTabuleiro("replay --headless " + file + data);
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_TRUE(replayed.output.starts_with("{\"record\":{\"variant\":0,")) << replayed.output;
  EXPECT_EQ(CountLines(replayed.output, "{\"move\""), moves);
  // A skipped line would mean that the record holds a tap the rules did not accept.
  EXPECT_EQ(CountLines(replayed.output, "{\"skipped\""), 0) << replayed.output;
  EXPECT_EQ(LastLine(replayed.output), result);
  EXPECT_EQ(MatchRecord::List(folder).size(), 1u);

  // As the input of play, the player's taps against the computer with the same seed.
  const tests::Outcome again = tests::RunTabuleiro("play --record " + file + data);
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(LastLine(again.output), result);
}

// Two players on one device: after the 70th move the first has 25 and "The match is decided" is
// asked; they chose to end it there.
constexpr const char* kDecidedAfter70 =
    "0-1,1-3,0-4,1-1,0-2,1-3,0-3,1-1,0-4,1-3,0-1,1-4,0-3,1-5,0-4,1-2,0-3,1-4,0-1,1-0,0-5,1-1,0-4,1-4,"
    "0-5,1-3,0-1,1-4,0-0,1-5,0-0,1-4,0-3,1-1,0-5,1-4,0-4,1-5,0-1,1-0,0-0,1-2,0-1,1-4,0-5,1-3,0-3,1-5,"
    "0-3,1-2,0-2,1-0,0-4,1-1,0-0,1-5,0-4,1-3,0-5,1-3,0-2,1-2,0-0,1-0,0-1,1-2,0-2,1-1,0-3,1-0";

TEST(MatchRecordFlow, AMatchEndedByChoiceEndsAgainWhereItsPlayersEndedIt) {
  tests::TempDir dir;
  const files::DataFolder folder(dir.Path());
  MatchRecord ended;
  ended.variant = 1;
  ended.players = 1;
  // The totals add up to 48, so 25 is more than half and the other side can no longer catch up.
  ended.totals = {25, 23};
  ended.endedByChoice = true;
  std::string taps = kDecidedAfter70;
  // Each tap takes three characters and a comma. Position 4 is tap 1, "1-3", and 1 % 2 gives side
  // 1; the last tap starts at 276, which is tap 69 and side 1 again.
  for (std::size_t at = 0; at < taps.size(); at += 4)
    ended.taps.push_back({taps.substr(at, 3), static_cast<int>(at / 4 % 2)});
  ASSERT_EQ(MatchRecord::Save(folder, ended), "record-000001.json");
  const std::string data = " --data-dir " + dir.Path().string();

  // Played again, the question after the last tap is answered as its players did, and that
  // choice is kept in the new record.
  const tests::Outcome played =
      tests::RunTabuleiro("play --record " + (dir.Path() / "record-000001.json").string() + data);
  ASSERT_EQ(played.status, 0) << played.output;
  // The pattern spans the line break, so the result must follow the answer directly, with no
  // further move between them.
  EXPECT_NE(played.output.find("{\"panel\":\"already won\",\"answer\":\"end\"}\n{\"result\""),
            std::string::npos)
      << played.output;
  EXPECT_EQ(LastLine(played.output), "{\"result\":{\"totals\":[25,23],\"panel\":\"win\"}}");
  // The file numbered 1 was written by the test itself; number 2 comes from the run, so it shows
  // what the program keeps.
  const std::optional<MatchRecord> kept = MatchRecord::FromJson(*folder.ReadText("record-000002.json"));
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->endedByChoice);
  EXPECT_EQ(kept->taps.size(), 70u);

  const tests::Outcome replayed =
      tests::RunTabuleiro("replay --headless " + (dir.Path() / "record-000002.json").string() + data);
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("\"endedByChoice\":true}}"), std::string::npos) << replayed.output;
  EXPECT_EQ(LastLine(replayed.output), LastLine(played.output));
}

TEST(MatchRecordFlow, ADamagedRecordIsNamedWithItsReasonAndLeftAsItIs) {
  tests::TempDir dir;
  const std::filesystem::path file = dir.Path() / "record-000001.json";
  // The unnamed stream is closed at the end of this statement, so the cut-off text is on disk
  // before the program opens it.
  std::ofstream(file) << "{\"version\":1,\"variant\":1,\"numPl";
  for (const std::string command : {"replay --headless ", "play --record "}) {
    const tests::Outcome run =
        tests::RunTabuleiro(command + file.string() + " --data-dir " + dir.Path().string(), true);
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.output.find("cannot be used: not JSON (cut short or damaged)"), std::string::npos)
        << run.output;
  }
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"version\":1,\"variant\":1,\"numPl");
  // A file that cannot be read gives status 1, whereas a command line without a file gives status
  // 2.
  EXPECT_EQ(tests::RunTabuleiro("replay --headless " + (dir.Path() / "none.json").string(), true).status, 1);
  EXPECT_EQ(tests::RunTabuleiro("replay --headless", true).status, 2);
}

}  // namespace
}  // namespace tabuleiro
