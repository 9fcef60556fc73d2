/*
 * Checks the marks MoveMarks keeps about play: the pit of the last move, the captures with their
 * rising gain, and the reason a touch was refused. Each test calls Start to load the scene, queues
 * taps on pits named "row-pit", and steps the engine until the effect is due. Results are read
 * from the component's fields, from its widgets, from the audio events, and in the last tests from
 * the terminal's text. The match is held in static fields of Master, which some tests write to set
 * up a position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/scene/GameScene.h"
#include "app/terminal/TerminalFrontEnd.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "ingame/MoveMarks.h"
#include "ingame/SoundInGame.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro::scene {
namespace {

constexpr double kFrame = 1.0 / 60;

// The game scene, headless, with the opening over and the first player to move.
class MoveMarksTest : public testing::Test {
 protected:
  // Called by the tests instead of SetUp because they choose the number of players and may set
  // other preferences, such as the language, before the scene loads. A failed ASSERT here leaves
  // only this helper; the test itself goes on.
  void Start(int numPlayer) {
    preferences.SetInt(keys::kTipoJogo, 1);
    preferences.SetInt(keys::kNumPlayer, numPlayer);
    preferences.SetInt(keys::kFirstPlayer, 0);
    preferences.SetInt(keys::kTutorial, 0);
    RegisterGameScene(engine.scenes());
    engine.LoadScene(kGameSceneName);
    // One step before the wait, so that the new scene has run before Master::pdJogar is looked at:
    // it is static and may still hold a value from an earlier test.
    engine.Step(kFrame);
    ASSERT_TRUE(engine.RunUntil([] { return Master::pdJogar; }, 10, kFrame));
    engine.RunFor(4, kFrame);
    marks = engine.FindComponent<MoveMarks>();
    ASSERT_NE(marks, nullptr);
    // Drops the sounds of the opening, so that RefusedSounds counts only what comes later.
    engine.audio().TakeEvents();
  }

  void Tap(const std::string& pit) { engine.QueueTap(*engine.Find(pit)); }

  // Taps a pit of the player to move and runs until the move is over.
  void Play(const std::string& pit) {
    // Taken before the tap: input is still open right after it, so open input alone would end the
    // wait at once. The count must have risen too, unless the move ended the match.
    const int moves = Master::iteracoes;
    Tap(pit);
    ASSERT_TRUE(engine.RunUntil([&] { return (Master::iteracoes > moves && Master::pdJogar) || Master::fim; },
                                30, kFrame));
    engine.RunFor(0.2, kFrame);  // the move's routine ends a moment after input opens
  }

  // Counts the refusal sounds since the events were last taken. Taking them empties the list, so a
  // call whose result is ignored serves to start a new count.
  int RefusedSounds() {
    int played = 0;
    const auto* sound = engine.FindComponent<SoundInGame>();
    for (const engine::AudioEvent& event : engine.audio().TakeEvents())
      played += event.kind == engine::AudioEvent::Kind::Play && event.sourceId == sound->sourceRefused->id();
    return played;
  }

  preferences::MemoryPreferences preferences;
  engine::Engine engine{{.preferences = &preferences}, 9};
  MoveMarks* marks = nullptr;
};

TEST_F(MoveMarksTest, MarksThePitOfTheLastMoveOfEitherSideUntilTheNextMove) {
  Start(1);
  EXPECT_EQ(marks->lastPit, -1);
  Play("0-2");
  EXPECT_EQ(marks->lastPit, 2);
  EXPECT_EQ(marks->lastMover, 0);
  Play("1-3");
  // Ring number of 1-3: 6 + 3 = 9.
  EXPECT_EQ(marks->lastPit, 9);
  EXPECT_EQ(marks->lastMover, 1);
  engine.RunFor(20, kFrame);  // it stays while nobody moves
  EXPECT_EQ(marks->lastPit, 9);
}

TEST_F(MoveMarksTest, ACaptureFlashesItsPitAndItsSeedsRiseToTheStore) {
  Start(1);
  // From 4 seeds in each pit these five moves leave 7 in 1-0, 2 in 0-1 and none in 0-0. Sowing the
  // 7 passes 1-1 to 1-5, puts 1 in 0-0 and ends on 0-1 with 2 + 1 = 3. No earlier move may
  // capture, or the check on the next line fails.
  for (const char* pit : {"0-2", "1-3", "0-1", "1-5", "0-0"}) Play(pit);
  ASSERT_TRUE(marks->captures.empty());
  // Player 2's 1-0 ends on 0-1, which then holds 3: taken.
  Tap("1-0");
  ASSERT_TRUE(engine.RunUntil([&] { return !marks->captures.empty(); }, 10, kFrame));
  ASSERT_EQ(marks->captures.size(), 1u);
  EXPECT_EQ(marks->captures[0].ring, 1);
  EXPECT_EQ(marks->captures[0].seeds, 3);
  EXPECT_EQ(marks->captures[0].player, 1);
  const engine::Text* gain = marks->gains[0];
  EXPECT_TRUE(gain->object().activeInHierarchy());
  EXPECT_EQ(gain->text, "+3");
  // It rises toward player 2's store, at the top.
  const float startY = gain->rect.y;
  engine.RunFor(0.8, kFrame);
  // Canvas y grows downward, so a smaller y is higher up.
  EXPECT_LT(gain->rect.y, startY);
  // Added to the 0.8 seconds already run, this goes past the end of the flash.
  engine.RunFor(MoveMarks::kCaptureSeconds, kFrame);
  EXPECT_TRUE(marks->captures.empty());
  EXPECT_FALSE(gain->object().activeInHierarchy());
  EXPECT_EQ(Master::numPedras[1], 3);
}

// One refused touch: the moves that lead to it, the pit then tapped, and the exact text expected
// as the reason.
struct RefusalCase {
  const char* name;
  int numPlayer;
  std::vector<const char*> before;  // moves played first
  const char* tap;
  const char* reason;
};

class MoveMarksRefusalTest : public MoveMarksTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(MoveMarksRefusalTest, ATouchThatPlaysNothingShowsWhyAndSounds) {
  const RefusalCase& c = GetParam();
  Start(c.numPlayer);
  for (const char* pit : c.before) Play(pit);
  // Discards the sounds of the moves just played, so that the count below belongs to the tap
  // alone.
  RefusedSounds();
  const int moves = Master::iteracoes;
  Tap(c.tap);
  // Long enough for the tap to be handled, and short enough that the notice is still up.
  engine.RunFor(0.3, kFrame);
  EXPECT_EQ(Master::iteracoes, moves);
  EXPECT_EQ(marks->refusal, c.reason);
  EXPECT_TRUE(marks->notice->activeInHierarchy());
  EXPECT_EQ(marks->noticeText->text, c.reason);
  EXPECT_GE(marks->refusedPit, 0);
  EXPECT_EQ(RefusedSounds(), 1);
  // With the 0.3 seconds before it, this runs past the notice's full time.
  engine.RunFor(MoveMarks::kNoticeSeconds, kFrame);
  EXPECT_FALSE(marks->notice->activeInHierarchy());
  EXPECT_EQ(marks->refusedPit, -1);
}

// In EmptyPit, 0-2 is emptied by the first move, and the reply from 1-3 sows 1-4, 1-5, 0-0 and
// 0-1, stopping just short of it. In ComputersRow, 0 players means row 1 is the computer's, so the
// tap is refused though it is row 0's turn.
INSTANTIATE_TEST_SUITE_P(
    Refusals, MoveMarksRefusalTest,
    testing::Values(RefusalCase{"EmptyPit", 1, {"0-2", "1-3"}, "0-2", "That pit is empty"},
                    RefusalCase{"OtherSidesTurn", 1, {"0-2"}, "0-3", "It is the other side's turn"},
                    RefusalCase{"ComputersRow", 0, {}, "1-3", "That pit is not yours"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MoveMarksTest, ATouchWhileAMoveIsPlayedSaysToWait) {
  Start(1);
  Tap("0-2");
  // The four seeds of 0-2 are still being sown at this point, so the next tap falls inside the
  // move.
  engine.RunFor(0.3, kFrame);
  RefusedSounds();
  Tap("0-3");
  engine.RunFor(0.1, kFrame);
  EXPECT_EQ(marks->refusal, "Wait: a move is being played");
  EXPECT_EQ(RefusedSounds(), 1);
}

TEST_F(MoveMarksTest, AMoveThatWouldLeaveTheOtherSideWithoutSeedsIsRefusedWithItsRule) {
  Start(1);
  // Row 1 is empty and only 0-1 reaches it: 0-4's single seed stays in row 0.
  const int board[2][6] = {{0, 6, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0}};
  // Sets only the counts; no seed objects are moved. The 6 seeds of 0-1 would reach 1-0 and 1-1,
  // so a move that feeds row 1 exists and 0-4 can be refused for not being it.
  for (int row = 0; row < 2; ++row)
    for (int pit = 0; pit < 6; ++pit) Master::numOru[row][pit] = board[row][pit];
  engine.Step(kFrame);
  Tap("0-4");
  engine.RunFor(0.3, kFrame);
  EXPECT_EQ(marks->refusal, "Your move must give seeds to the other side");
  EXPECT_EQ(marks->refusedPit, 4);
}

TEST_F(MoveMarksTest, ATouchOnTheOwnRowWhileTheComputerIsToMoveSaysToWaitForIt) {
  Start(0);
  // The computer to move with input open, as while it thinks in Pia.
  Master::vez = 1;
  engine.Step(kFrame);
  // Input must still be open here, or the refusal could come from closed input instead of from the
  // turn.
  ASSERT_TRUE(Master::pdJogar);
  Tap("0-3");
  engine.RunFor(0.3, kFrame);
  EXPECT_EQ(marks->refusal, "Wait: the computer is playing");
}

TEST_F(MoveMarksTest, APlayedTouchIsNoRefusal) {
  Start(1);
  Play("0-2");
  EXPECT_TRUE(marks->refusal.empty());
  EXPECT_EQ(marks->refusedPit, -1);
  // Start emptied the events, so this covers the whole move.
  EXPECT_EQ(RefusedSounds(), 0);
}

TEST_F(MoveMarksTest, TheTerminalTellsTheMarksAsText) {
  Start(1);
  app::terminal::TerminalFrontEnd terminal(engine);
  // Draws afresh on each call, so every check sees the present state. The terminal only draws
  // here; the engine is stepped directly.
  auto screen = [&] { return terminal.Draw(24, 80).ToText(); };
  Play("0-2");
  // The brackets hold the pit's key, not its count: 0-2 has just been emptied and is played with
  // 3.
  EXPECT_NE(screen().find("[3]"), std::string::npos) << screen();
  EXPECT_NE(screen().find("Last move: Player 1, pit 3"), std::string::npos) << screen();
  Play("1-3");
  // The far row counts from the other end, so 1-3 is pit 6 - 3 = 3, and 1-0 below is pit 6.
  EXPECT_NE(screen().find("Last move: Player 2, pit 3 of the far row"), std::string::npos) << screen();
  EXPECT_NE(screen().find("[e]"), std::string::npos) << screen();
  Tap("0-2");
  engine.RunFor(0.3, kFrame);
  EXPECT_NE(screen().find("!3!"), std::string::npos) << screen();
  EXPECT_NE(screen().find("Not played: That pit is empty"), std::string::npos) << screen();
  // Continues the five-move sequence of the capture test, so that 1-0 again takes 3. The refused
  // tap in between changed nothing on the board.
  for (const char* pit : {"0-1", "1-5", "0-0"}) Play(pit);
  Tap("1-0");
  ASSERT_TRUE(engine.RunUntil([&] { return !marks->captures.empty(); }, 10, kFrame));
  EXPECT_NE(screen().find(" +3 "), std::string::npos) << screen();
  ASSERT_TRUE(engine.RunUntil([] { return Master::pdJogar; }, 10, kFrame));
  EXPECT_NE(screen().find("Last move: Player 2, pit 6 of the far row, took 3"), std::string::npos)
      << screen();
}

// The reasons and the terminal's lines are in the player's language, as the panels are.
TEST_F(MoveMarksTest, TheMarksSpeakThePlayersLanguage) {
  // Set before Start, so that the scene loads with the language already chosen.
  preferences.SetString(keys::kIdLanguage, "Francais");
  Start(1);
  app::terminal::TerminalFrontEnd terminal(engine);
  auto screen = [&] { return terminal.Draw(24, 80).ToText(); };
  Play("0-2");
  EXPECT_NE(screen().find("Dernier coup : Player 1, case 3"), std::string::npos) << screen();
  Play("1-3");
  Tap("0-2");
  engine.RunFor(0.3, kFrame);
  EXPECT_EQ(marks->refusal, "Cette case est vide");
  EXPECT_EQ(marks->noticeText->text, "Cette case est vide");
  // The terminal writes letters without their accents.
  EXPECT_NE(screen().find("Non joue : Cette case est vide"), std::string::npos) << screen();
  EXPECT_NE(screen().find("prises 0"), std::string::npos) << screen();
}

}  // namespace
}  // namespace tabuleiro::scene
