// Under the pause menu no move starts: not by a touch, not when a hint ends, not the computer's.
#include <gtest/gtest.h>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "ingame/ManagerInGame.h"
#include "tests/core/SecaMatchFixture.h"

namespace tabuleiro::tests {
namespace {

// Plays a match against the computer and opens the pause menu at awkward moments: during a hint,
// before a tap, and while the computer is due to move. Each test then resumes and expects play to
// go on, so a pause that blocked moves for good would fail too.
class PausedMatch : public SecaMatchFixture {
 protected:
  void StartAgainstTheComputer() {
    prefs.SetInt(keys::kNumPlayer, 0);
    prefs.SetInt(keys::kGLevel, 2);
    Start();
    ASSERT_NE(Master::managerInGame, nullptr);
  }
  void Pause() { Master::managerInGame->PauseMenu(); }
  void Resume() { Master::managerInGame->Resume(); }
};

TEST_F(PausedMatch, AHintThatEndsUnderThePauseMenuLeavesInputClosed) {
  StartAgainstTheComputer();
  game.master->CallHintMove();
  Pause();
  ASSERT_TRUE(engine->RunUntil([] { return RegraSeca::posjogClone != nullptr; }, 5, kFrame));
  EXPECT_FALSE(Master::pdJogar);
  EXPECT_FALSE(Play(0, 3)) << "a touch under the pause menu started a move";
  Resume();
  EXPECT_TRUE(Master::pdJogar);
  EXPECT_TRUE(Play(0, 3));
}

TEST_F(PausedMatch, ATouchUnderThePauseMenuStartsNoMoveWhateverOpenedInput) {
  StartAgainstTheComputer();
  Pause();
  // With input forced open, only the pause itself can turn the tap away.
  Master::pdJogar = true;  // as any routine that ends meanwhile might
  EXPECT_FALSE(Play(0, 3));
  Resume();
  EXPECT_TRUE(Play(0, 3));
}

TEST_F(PausedMatch, TheComputersMoveWaitsForThePauseMenuToClose) {
  StartAgainstTheComputer();
  ASSERT_TRUE(Play(0, 3));
  Pause();
  engine->RunFor(5, kFrame);
  EXPECT_FALSE(Moving()) << "the computer's move started under the pause menu";
  EXPECT_EQ(Master::vez, 1);
  Resume();
  // Two moves by then: the tap on pit (0, 3) and the computer's reply, which hands the turn back
  // to player 0.
  EXPECT_TRUE(engine->RunUntil([] { return Master::vez == 0 && Master::iteracoes == 2; }, 30, kFrame));
}

}  // namespace
}  // namespace tabuleiro::tests
