/*
 * Checks that a match in progress outlives its process through a file in the data folder. Open
 * starts a session on the test's folder, Play makes moves, Kill drops the session, and a second
 * Open has to bring the match back from the file. Other tests write the file themselves, with
 * sound or broken states, before opening. Live reads the position from Master's static fields,
 * while Saved reads the raw text on disk, so memory and file are checked apart.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/scene/SavedMatch.h"
#include "core/Master.h"
#include "core/OruManager.h"
#include "core/RulesNuvi.h"
#include "ingame/ManagerInGame.h"
#include "opponents/AINuvi.h"
#include "platform/engine/Engine.h"
#include "platform/files/DataFolder.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::scene {
namespace {

constexpr double kFrame = 1.0 / 60;

// All that must survive a restart, compared as a whole.
struct Position {
  std::array<int, 12> board{};
  std::array<int, 2> captured{};
  int vez = 0;
  int moves = 0;
  bool operator==(const Position&) const = default;
};

Position Live() {
  Position p;
  // Flattens the two rows into rings: ring 8 is row 1, pit 2.
  for (int ring = 0; ring < 12; ++ring) p.board[ring] = Master::numOru[ring / 6][ring % 6];
  p.captured = {Master::numPedras[0], Master::numPedras[1]};
  p.vez = Master::vez;
  p.moves = Master::iteracoes;
  return p;
}

// The game as it runs for a player (it keeps its match), two on one device, on one data folder that
// outlives each run.
class SavedMatchTest : public testing::Test {
 protected:
  void Open(int variant = 1) {
    session = std::make_unique<app::GameSession>(dir.Path(), false, 7);
    // The match choice and the keeping of matches are both set before the scene loads, because
    // loading is when a saved match is taken up.
    session->WriteMatchChoice({variant, 2, 0});
    session->KeepMatchesInProgress();
    engine().LoadScene("Game");
    ASSERT_TRUE(engine().RunUntil([] { return Master::pdJogar; }, 10, kFrame));
    engine().RunFor(4, kFrame);
  }
  // The process ends with no goodbye (kill -9): nothing runs, only what is on disk stays.
  void Kill() { session.reset(); }
  engine::Engine& engine() { return session->engine(); }

  void Play(int pit) {
    const int moves = Master::iteracoes;
    // The row comes from Master::vez, so a list of pits is played by the two sides in turn.
    engine().QueueTap(*engine().Find(std::to_string(Master::vez) + "-" + std::to_string(pit)));
    ASSERT_TRUE(engine().RunUntil([&] { return Master::iteracoes > moves && Master::pdJogar; }, 30, kFrame));
    engine().RunFor(0.5, kFrame);
  }
  // Gives an empty string when the file cannot be opened, which the tests read as no match kept.
  std::string Saved() const {
    std::ifstream in(dir / std::string(SavedMatch::kFileName));
    std::stringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
  }
  // Counts the seed objects lying in the pit, which must agree with the numbers in Master.
  int SeedsIn(int ring) {
    return static_cast<int>(OruManager::SeedsIn(engine().FindComponent<OruManager>()->Pit(ring)).size());
  }

  // Declared before the session, so the folder is removed only after the session is gone.
  tests::TempDir dir;
  std::unique_ptr<app::GameSession> session;
};

TEST_F(SavedMatchTest, AMatchKilledInTheMiddleGoesOnFromItsLastMove) {
  Open();
  EXPECT_EQ(Saved(), "");  // nothing to keep before the first move
  // The sixth move, 1-0, ends on 0-1 with 3 seeds and takes them, so the saved state has a capture
  // in it as well as a changed board.
  for (int pit : {2, 3, 1, 5, 0, 0}) Play(pit);
  const Position before = Live();
  ASSERT_EQ(before.moves, 6);
  ASSERT_GT(before.captured[1], 0);
  const std::optional<MatchState> saved = MatchState::FromJson(Saved());
  ASSERT_TRUE(saved.has_value()) << Saved();
  EXPECT_EQ(saved->board, before.board);
  Kill();

  Open();
  EXPECT_EQ(Live(), before);
  for (int ring = 0; ring < 12; ++ring) EXPECT_EQ(SeedsIn(ring), before.board[ring]) << "ring " << ring;
  Play(4);  // and the match goes on
  EXPECT_EQ(Master::iteracoes, 7);
  EXPECT_EQ(MatchState::FromJson(Saved())->moves, 7);
}

TEST_F(SavedMatchTest, AStateThatCannotBeReadIsKeptAsideAndTheMatchStartsFresh) {
  // Cut short, not JSON at all, and counts that do not add up to the board's 48.
  MatchState uneven;
  uneven.players = 1;
  // 6 * 9 = 54 seeds, not 48.
  uneven.board = {9, 9, 9, 9, 9, 9};
  MatchState overflowing = uneven;  // adds up to 48 only by overflowing
  // 2 * 2147483647 + 50 = 4294967344, which is 48 more than 2 to the 32nd, so a 32-bit sum would
  // wrap round to exactly 48.
  overflowing.board = {2147483647, 2147483647, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::string states[] = {"{\"version\":1,\"board\":[1,2", "not json", uneven.ToJson(),
                                overflowing.ToJson()};
  for (const std::string& garbage : states) {
    SCOPED_TRACE(garbage);
    ASSERT_TRUE(files::DataFolder(dir.Path()).WriteTextAtomically(SavedMatch::kFileName, garbage));
    Open();
    // Master::vez is compared with itself, so either side may open; the board, the captures and
    // the move count must be those of a new match.
    EXPECT_EQ(Live(), (Position{{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, {0, 0}, Master::vez, 0}));
    // The unreadable file is no longer under the match's name, and its text is found unchanged
    // under the other one.
    EXPECT_EQ(Saved(), "");
    std::ifstream aside(dir / std::string(SavedMatch::kUnreadableName));
    std::stringstream kept;
    kept << aside.rdbuf();
    EXPECT_EQ(kept.str(), garbage);
    EXPECT_TRUE(engine().log().Contains("kept aside"));
    Kill();
  }
}

// A Nuvi match goes on in its round, with the pits each player owns then and who opens the next
// round; a Nuvi state that cannot be its own is kept aside.
TEST_F(SavedMatchTest, NuviGoesOnInItsRoundWithItsPits) {
  MatchState saved;
  saved.variant = 2;
  saved.players = 1;
  saved.board = {0, 5, 2, 0, 7, 1, 3, 0, 6, 2, 0, 4};  // 30 on the board, 18 taken in the round
  saved.captured = {10, 8};
  saved.vez = 1;
  saved.moves = 57;
  // Round 3, 4 as conquista and player 1, as the checks below read them back.
  saved.nuvi = MatchState::Nuvi{3, 4, 1};
  ASSERT_TRUE(files::DataFolder(dir.Path()).WriteTextAtomically(SavedMatch::kFileName, saved.ToJson()));
  Open(2);
  const RulesNuvi& rules = *engine().FindComponent<RulesNuvi>();
  EXPECT_EQ(rules.valores, saved.board);
  EXPECT_EQ(rules.seeds, saved.captured);
  EXPECT_EQ(RulesNuvi::round, 3);
  EXPECT_EQ(rules.conquista, 4);
  EXPECT_EQ(rules.player, 1);
  EXPECT_EQ(RulesNuvi::boardSeeds, 30);
  EXPECT_EQ(AINuvi::listpl1.size(), 4u);
  EXPECT_EQ(Master::vez, 1);
  EXPECT_EQ(Master::iteracoes, 57);
  for (int ring = 0; ring < 12; ++ring) EXPECT_EQ(SeedsIn(ring), saved.board[ring]) << "ring " << ring;
  Kill();

  MatchState noRound = saved, tooManyPits = saved, uneven = saved;
  // Each copy breaks one thing: no round data, a conquista of 12, and 30 + 10 + 9 = 49 seeds in
  // all.
  noRound.nuvi.reset();
  tooManyPits.nuvi->conquista = 12;
  uneven.captured = {10, 9};
  for (const MatchState& bad : {noRound, tooManyPits, uneven}) {
    const std::string text = bad.ToJson();
    SCOPED_TRACE(text);
    ASSERT_TRUE(files::DataFolder(dir.Path()).WriteTextAtomically(SavedMatch::kFileName, text));
    Open(2);
    EXPECT_EQ(engine().FindComponent<RulesNuvi>()->valores,
              (std::array<int, 12>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    EXPECT_EQ(RulesNuvi::round, 1);
    EXPECT_TRUE(engine().log().Contains("kept aside"));
    Kill();
  }
}

TEST_F(SavedMatchTest, ARestartOrAnExitGivesTheMatchUpAndClosingTheGameKeepsIt) {
  Open();
  Play(2);
  ASSERT_NE(Saved(), "");
  Master::managerInGame->Restart();
  engine().RunFor(1, kFrame);
  EXPECT_EQ(Saved(), "");
  Kill();

  Open();
  EXPECT_EQ(Master::iteracoes, 0);
  Play(2);
  // Only queued here; the step that follows lets the engine act on it before the session goes.
  engine().QueueQuit();  // the window closed, Ctrl-C
  engine().Step(kFrame);
  Kill();
  EXPECT_NE(Saved(), "");

  Open();
  // The move made before the quit is back, so closing the window kept the match.
  EXPECT_EQ(Master::iteracoes, 1);
  Master::managerInGame->MainMenu();  // leaving for the menu
  engine().RunFor(1, kFrame);
  EXPECT_EQ(engine().sceneName(), "Menu");
  Kill();
  EXPECT_EQ(Saved(), "");
}

TEST_F(SavedMatchTest, ScriptedRunsKeepNothing) {
  // The same folder and choice as Open, but without KeepMatchesInProgress.
  app::GameSession scripted(dir.Path(), false, 7);
  scripted.WriteMatchChoice({1, 2, 0});
  scripted.engine().LoadScene("Game");
  ASSERT_TRUE(scripted.engine().RunUntil([] { return Master::pdJogar; }, 10, kFrame));
  scripted.engine().RunFor(4, kFrame);
  scripted.engine().QueueTap(*scripted.engine().Find("0-2"));
  scripted.engine().RunFor(10, kFrame);
  // Makes sure a move was really played, since a match without moves leaves no file in any case.
  ASSERT_EQ(Master::iteracoes, 1);
  EXPECT_EQ(Saved(), "");
}

}  // namespace
}  // namespace tabuleiro::scene
