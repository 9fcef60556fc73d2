/*
 * Drives the computer opponent of the Seca game, alone and in a whole match, and checks the column
 * it picks, what it learns and how its search shares time with the frame loop. The fixture writes
 * a position to the class-wide board, runs JogadaAI as a routine and steps frames while a worker
 * thread searches; the choice is then read from the static idCampo. Because the board and the
 * choice are static, a test has to set the position before it asks for a move. Learned positions
 * live in a table that is loaded from the data folder at scene start and written back at quit or
 * at the end of a match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/SecaSowing.h"
#include "opponents/AiSecaMedio.h"
#include "opponents/SecaPositionKey.h"
#include "opponents/SecaReferenceSearch.h"
#include "opponents/SecaSearch.h"
#include "platform/engine/Engine.h"
#include "platform/files/DataFolder.h"
#include "platform/files/FileLock.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/core/SecaMatchFixture.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

using Rows = std::array<std::array<int, 6>, 2>;

constexpr double kFrame = 1.0 / 60;
constexpr Rows kStart{{{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}};
// After 8 moves; the level-2 search finds the best value 5 in column 0 alone.
constexpr Rows kMidGame{{{7, 2, 0, 7, 0, 2}, {7, 3, 2, 9, 8, 1}}};

// The opponent alone on an object of a fresh engine, on the class-wide board of the match.
class AiSecaMedioTest : public testing::Test {
 protected:
  // The level is stored before the component exists, so it is in place whenever the component
  // reads it. A second call replaces the engine, and any ai pointer kept from before is then
  // dangling. The fixed seed 42 makes the engine's draws repeat from run to run.
  void Create(int level) {
    prefs.SetInt(keys::kGLevel, level);
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs, &folder, nullptr}, 42);
    ai = &engine->CreateObject("Modalidades").AddComponent<AiSecaMedio>();
    // Keeps each position and value the opponent hands over, so that a test can compare them with
    // the table.
    ai->scriptQuery = [this](const std::string& key, int value) { handedOver.emplace_back(key, value); };
    engine->Step(kFrame);
  }

  // No captured seeds is right for both shared positions: kStart has 24 + 24 on the board and
  // kMidGame 18 + 30, the full 48 each time.
  static void SetBoard(const Rows& rows, int vez, int iteracoes, int captured0 = 0, int captured1 = 0) {
    for (int p = 0; p < 2; ++p) {
      for (int k = 0; k < 6; ++k) Master::numOru[p][k] = rows[p][k];
    }
    Master::numPedras[0] = captured0;
    Master::numPedras[1] = captured1;
    Master::vez = vez;
    Master::iteracoes = iteracoes;
    // Brings the scratch copy saveNumOru into line with the new board; without it a search could
    // start from the previous position.
    Master::cloneArrayInicial();
  }

  // Runs JogadaAI to its end, frame by frame, giving the worker thread real time between frames.
  int Choose() {
    const engine::RoutineHandle handle = ai->StartRoutine(ai->JogadaAI());
    // The limit is in real time, so a search that never ends fails the test instead of hanging it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ai->IsRunning(handle) && std::chrono::steady_clock::now() < giveUp) {
      engine->Step(kFrame);
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    // An ASSERT would not compile here, since it returns without a value and this method returns
    // an int.
    EXPECT_FALSE(ai->IsRunning(handle));
    return AiSecaMedio::idCampo;
  }

  tests::TempDir dir;
  files::DataFolder folder{dir.Path()};
  preferences::MemoryPreferences prefs;
  // Declared after the folder and the preferences it points to, so that it is destroyed before
  // them.
  std::unique_ptr<engine::Engine> engine;
  AiSecaMedio* ai = nullptr;
  std::vector<std::pair<std::string, int>> handedOver;
};

TEST_F(AiSecaMedioTest, EqualBestColumnsAreChosenWithEqualChances) {
  // At level 1 every column of the opening position is worth the same.
  Create(1);
  SetBoard(kStart, 0, 0);
  int chosen[6]{};
  constexpr int kDraws = 1200;
  for (int n = 0; n < kDraws; ++n) {
    const int campo = Choose();
    // These must stop the test, because campo indexes the array below and -1 would write outside
    // it.
    ASSERT_GE(campo, 0);
    ASSERT_LT(campo, 6);
    ++chosen[campo];
  }
  // 200 expected for each; the tolerance is over four standard deviations.
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(chosen[c], kDraws / 6, 55) << "column " << c;
}

TEST_F(AiSecaMedioTest, OnlyTheBestColumnIsPlayedWhenItIsAlone) {
  Create(2);
  SetBoard(kMidGame, 1, 8);
  // Twenty draws are enough: if a second column tied with equal chances, picking 0 each time would
  // happen about once in a million runs.
  for (int n = 0; n < 20; ++n) EXPECT_EQ(Choose(), 0);
}

TEST_F(AiSecaMedioTest, TheComputersTurnIsRecordedAndAHintIsNot) {
  // With vez 0 the search only advises the local player; with vez 1 the computer is choosing its
  // own move.
  struct Case {
    std::string why;
    int level;
    int vez;
    std::size_t tableEntries;
    int turnsRecorded;
  };
  const Case cases[] = {
      {"a hint at level 2", 2, 0, 0, 0},
      {"the computer's turn at level 2: the position and the turn", 2, 1, 1, 1},
      {"the computer's turn at level 1: the turn only", 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    // A fresh component keeps one case's counts out of the next, but handedOver belongs to the
    // fixture and has to be cleared by hand.
    Create(c.level);
    handedOver.clear();
    SetBoard(kMidGame, c.vez, 8);
    Choose();
    EXPECT_EQ(ai->transpositiontable.Size(), c.tableEntries) << c.why;
    EXPECT_EQ(ai->transpositiontable.heuristicaIndex(), c.turnsRecorded) << c.why;
    EXPECT_EQ(handedOver.size(), c.tableEntries) << c.why;
    if (c.tableEntries == 1) {
      // Choosing does not play the move, so the board still holds the position that was searched
      // and gives its key.
      const std::string key = SecaPositionKey::Text(Master::numOru);
      EXPECT_EQ(ai->transpositiontable.Find(key), 5) << c.why;
      EXPECT_EQ(handedOver[0], std::make_pair(key, 5));
    }
    // The same position is worth 5 to the level-2 search and 3 to the level-1 search.
    EXPECT_TRUE(engine->log().Contains("Best Possible: " + std::to_string(c.level == 2 ? 5 : 3))) << c.why;
  }
}

TEST_F(AiSecaMedioTest, NothingIsSearchedOrRecordedAtLevelZero) {
  Create(0);
  // Row 0 is empty: only column 5 feeds it.
  SetBoard({{{0, 0, 0, 0, 0, 0}, {1, 0, 3, 0, 0, 2}}}, 1, 30);
  // The one seed of column 0 ends in column 1 and the three of column 2 end in column 5; only the
  // two of column 5 cross into row 0.
  for (int n = 0; n < 10; ++n) EXPECT_EQ(Choose(), 5);
  EXPECT_EQ(ai->transpositiontable.heuristicaIndex(), 0);
  EXPECT_FALSE(engine->log().Contains("Best Possible"));
}

TEST_F(AiSecaMedioTest, TheFrameLoopGoesOnWhileTheSearchThinks) {
  Create(2);
  SetBoard(kMidGame, 0, 8);
  // Both flags are shared with the worker thread, which runs beforeSearch, so they have to be
  // atomic.
  std::atomic<bool> release{false};
  std::atomic<bool> searching{false};
  ai->beforeSearch = [&] {
    searching = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  // The wait below steps no frames, so the routine must hand the search to the worker as soon as
  // it is started.
  const engine::RoutineHandle handle = ai->StartRoutine(ai->JogadaAI());
  while (!searching) std::this_thread::yield();
  const std::uint64_t before = engine->time().frameCount;
  for (int n = 0; n < 120; ++n) engine->Step(kFrame);
  EXPECT_EQ(engine->time().frameCount, before + 120);
  EXPECT_TRUE(ai->IsRunning(handle));
  // -1 means that no column has been chosen yet.
  EXPECT_EQ(AiSecaMedio::idCampo, -1);
  // Must come before the loop below: the worker stays in beforeSearch until it sees this.
  release = true;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ai->IsRunning(handle) && std::chrono::steady_clock::now() < giveUp) engine->Step(kFrame);
  EXPECT_EQ(AiSecaMedio::idCampo, 0);
}

// In lockstep the frames a move takes are the same however slow the worker is: a search held back
// for a while ends in as many frames as a quick one.
TEST_F(AiSecaMedioTest, InLockstepASlowSearchTakesNoMoreFramesThanAQuickOne) {
  std::uint64_t frames[2]{};
  // Choose sleeps only 20 microseconds a frame, so without lockstep a hold of 60 ms would be
  // spread over a great many extra frames.
  for (int holdMs : {0, 60}) {
    Create(2);
    ai->lockstep = true;
    ai->beforeSearch = [holdMs] { std::this_thread::sleep_for(std::chrono::milliseconds(holdMs)); };
    SetBoard(kMidGame, 1, 8);
    const std::uint64_t before = engine->time().frameCount;
    EXPECT_EQ(Choose(), 0);
    frames[holdMs == 0 ? 0 : 1] = engine->time().frameCount - before;
  }
  EXPECT_EQ(frames[1], frames[0]);
}

TEST_F(AiSecaMedioTest, TheTableIsReadAtSceneStartAndWrittenAtQuit) {
  // Written before Create, because the table is read when the scene starts. The key lists the
  // twelve pits of the opening position, each followed by an underscore.
  std::ofstream(dir / std::string(SecaLearnedTable::kFileName)) << R"({"4_4_4_4_4_4_4_4_4_4_4_4_": 3})";
  Create(2);
  EXPECT_EQ(ai->transpositiontable.Find("4_4_4_4_4_4_4_4_4_4_4_4_"), 3);
  engine->Step(kFrame);  // the loading thread's lines reach the log on the main thread
  EXPECT_TRUE(engine->log().Contains("transposition table: 1"));
  SetBoard(kMidGame, 1, 8);
  Choose();
  // The quit is only queued; the step after it carries it out and saves the table.
  engine->QueueQuit();
  engine->Step(kFrame);
  SecaLearnedTable saved;
  // A separate table reads the file back, and any line it logs while loading counts as a failure.
  saved.Load(folder, [](const std::string& line) { ADD_FAILURE() << line; });
  // The entry that was loaded and the one just learned: saving keeps the old entries.
  EXPECT_EQ(saved.Size(), 2u);
  EXPECT_EQ(saved.Find(SecaPositionKey::Text(Master::numOru)), 5);
}

TEST_F(AiSecaMedioTest, TheSceneStartsWhileTheTableLoadsAndTheFirstSearchWaitsForIt) {
  std::ofstream(dir / std::string(SecaLearnedTable::kFileName)) << R"({"4_4_4_4_4_4_4_4_4_4_4_4_": 3})";
  // Another copy of the game saving holds the table's lock, and so holds up the load.
  auto saving = std::make_unique<files::FileLock>(dir / (std::string(SecaLearnedTable::kFileName) + ".lock"));
  // Returns although the lock is held. Only this thread can release it, so a load on the main
  // thread would block here for good.
  Create(2);
  SetBoard(kMidGame, 1, 8);
  const engine::RoutineHandle handle = ai->StartRoutine(ai->JogadaAI());
  // The pauses give the loading thread real time in which it would finish if the lock did not hold
  // it.
  for (int n = 0; n < 30; ++n) {
    engine->Step(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(ai->IsRunning(handle));
  EXPECT_EQ(AiSecaMedio::idCampo, -1);
  EXPECT_FALSE(engine->log().Contains("transposition table: "));
  // Releases the lock, after which the load and then the waiting search can go on.
  saving.reset();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ai->IsRunning(handle) && std::chrono::steady_clock::now() < giveUp) engine->Step(kFrame);
  EXPECT_EQ(AiSecaMedio::idCampo, 0);
  EXPECT_TRUE(engine->log().Contains("transposition table: 1"));
}

TEST_F(AiSecaMedioTest, AMalformedTableFileStartsEmptyAndTheGameGoesOn) {
  std::ofstream(dir / std::string(SecaLearnedTable::kFileName)) << "{\"4_4_4_4_";
  Create(2);
  EXPECT_EQ(ai->transpositiontable.Size(), 0u);
  engine->Step(kFrame);
  EXPECT_TRUE(engine->log().Contains("malformed"));
  SetBoard(kMidGame, 1, 8);
  EXPECT_EQ(Choose(), 0);
  // Writes the table over the broken file, so the load below finds valid content with the one
  // position learned here.
  ai->JsonConverter();
  SecaLearnedTable saved;
  saved.Load(folder, [](const std::string& line) { ADD_FAILURE() << line; });
  EXPECT_EQ(saved.Size(), 1u);
}

TEST_F(AiSecaMedioTest, LearnedValuesBeyondWhatTheGameStoresAreSearchedStepByStep) {
  // A value this large meets the step-by-step search's "no value yet" mark of 500; the choice
  // must still be that search's.
  Create(1);
  SetBoard(kMidGame, 0, 8);
  SecaGrid after;
  Master::Clone1(after, Master::saveNumOru);
  SecaCaptures captures;
  // The sowings are played on a copy, leaving the board as it was set. The position they reach is
  // then taught the value 499, one below the mark.
  SecaSowing::SiMoverPedras(after, 0, 1, 1, captures);
  SecaSowing::SiMoverPedras(after, 0, 0, 0, captures);
  const std::map<std::string, int> learned{{SecaPositionKey::Text(after), 499}};
  ai->transpositiontable.AddCase(learned.begin()->first, 499, [](const std::string&, int) {});
  // The request has to match what the component sees, that is the same board, move count, level
  // and learned value, or the two searches could rightly differ.
  SecaSearchRequest request;
  Master::Clone1(request.saveNumOru, Master::saveNumOru);
  request.iteracoes = 8;
  request.totaloru = SecaSowing::Total(Master::numOru);
  request.nivel = 1;
  const SecaSearchResult expected = SecaReferenceSearch(&learned).CallMax(request);
  ASSERT_GT(expected.melhores.count, 0);
  for (int n = 0; n < 10; ++n) {
    const int campo = Choose();
    // Several columns may tie for best, so each draw only has to be one of them.
    EXPECT_NE(std::find(expected.melhores.begin(), expected.melhores.end(), campo), expected.melhores.end());
  }
}

// A whole match against the computer at level 2 in the game scene, with the local player taking
// the first pit that is accepted.
class AiSecaMedioMatchTest : public tests::SecaMatchFixture {};

TEST_F(AiSecaMedioMatchTest, AWholeMatchAgainstTheComputerAtLevelTwo) {
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kGLevel, 2);
  prefs.SetInt(keys::kFirstPlayer, 0);
  Start();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int computerMoves = 0;
  while (!Master::fim && std::chrono::steady_clock::now() < giveUp) {
    for (const scene::QuestionPanel* panel :
         {&game.canvas.alreadyWon, &game.canvas.alreadyLost, &game.canvas.repetitionOffer}) {
      // Declining keeps the match going to its real end instead of settling it early.
      if (Shown(panel->panel) && !Master::pdJogar) Click(panel->no);
    }
    // Two careful sides could repeat positions without end, so after 200 moves the player offers
    // to stop and accepts.
    if (Master::iteracoes > 200 && game.canvas.buttonLoop->activeSelf() && Master::pdJogar) {
      Click(game.canvas.buttonLoopButton);
      Click(game.canvas.repetitionOffer.yes);
    }
    if (Master::vez == 0 && Master::pdJogar) {
      // Between moves every seed is on the board or captured.
      ASSERT_EQ(SecaSowing::Total(Master::numOru) + Master::numPedras[0] + Master::numPedras[1], 48);
      bool taken = false;
      // An empty pit is skipped without a tap, and the loop stops at the first pit that Play
      // reports as accepted.
      for (int pit = 0; pit < 6 && !taken; ++pit) taken = Master::numOru[0][pit] > 0 && Play(0, pit);
      // Having no accepted pit is fine only if the match ended in the meantime.
      ASSERT_TRUE(taken || Master::fim);
    } else {
      const int before = Master::iteracoes;
      engine->Step(kFrame);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      // A computer move is counted in the frame where the move count has risen and the turn is
      // back with the local player.
      if (Master::iteracoes > before && Master::vez == 0) ++computerMoves;
    }
  }
  ASSERT_TRUE(Master::fim);
  EXPECT_GT(computerMoves, 5);
  // Gives the end of the match a second of game time to settle the totals, which must again add up
  // to all 48 seeds.
  engine->RunFor(1, kFrame);
  EXPECT_EQ(Master::somaPlayer1 + Master::somaPlayer2, 48);
  // The match's end saved what the computer learned: one entry per position it valued.
  SecaLearnedTable saved;
  saved.Load(dataFolder, [](const std::string& line) { ADD_FAILURE() << line; });
  EXPECT_GT(saved.Size(), 0u);
}

}  // namespace
}  // namespace tabuleiro
