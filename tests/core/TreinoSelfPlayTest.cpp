// The training loop left to itself: the move limit, new matches, and whole runs of self-play.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/TreinoController.h"
#include "opponents/AiSecaMedio.h"
#include "tests/core/TreinoFixture.h"

namespace tabuleiro::tests {
namespace {

constexpr double kLimit = 600;  // virtual seconds; a move takes a few frames

using TreinoSelfPlay = TreinoFixture;

TEST_F(TreinoSelfPlay, AMatchStillGoingAfter120MovesIsAbandonedUncountedAndANewOneStarts) {
  preferences.SetInt(keys::kFirstPlayer, 1);
  Load(1);
  ASSERT_TRUE(engine.RunUntil([] { return Master::iteracoes >= 2; }, kLimit));
  // Two moves from the opening cannot end a match; skip ahead so that the next move is the 120th.
  Master::iteracoes = TreinoController::kMaxMoves - 1;
  TreinoController::somaPlayer1 = TreinoController::somaPlayer2 = -1;
  const int recorded = training.aiSecaMedio->transpositiontable.heuristicaIndex();
  EXPECT_GT(recorded, 0) << "player 1's turns are recorded for learning";

  ASSERT_TRUE(engine.RunUntil([this] { return treino().abandonedMatches() == 1; }, kLimit));
  EXPECT_TRUE(FreshMatch());
  EXPECT_EQ(Master::vez, 1);
  EXPECT_EQ(treino().finishedMatches(), 0);
  EXPECT_EQ(TreinoController::somaPlayer1, -1);
  EXPECT_EQ(TreinoController::somaPlayer2, -1);
  EXPECT_FALSE(engine.log().Contains("Player 1: "));
  EXPECT_TRUE(engine.log().Contains("Training match abandoned after 120 jogadas"));
  EXPECT_EQ(training.aiSecaMedio->transpositiontable.heuristicaIndex(), 0);

  ASSERT_TRUE(engine.RunUntil([] { return Master::iteracoes >= 1; }, kLimit)) << "the new match is played";
}

TEST_F(TreinoSelfPlay, AMatchEndingOnThe120thMoveIsCounted) {
  LoadHeld({{{{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}}}, 30, 17, 0, TreinoController::kMaxMoves - 1});
  treino().MoverPedras(5, 0);
  ASSERT_TRUE(engine.RunUntil([] { return !Master::fim; }, 1));
  EXPECT_EQ(treino().finishedMatches(), 1);
  EXPECT_EQ(treino().abandonedMatches(), 0);
  EXPECT_TRUE(engine.log().Contains("em 120 jogadas"));
}

TEST_F(TreinoSelfPlay, APitOutsideTheRowGivesTheMatchUp) {
  LoadHeld({{{{4, 4, 4, 4, 4, 4}, {0, 4, 4, 4, 4, 4}}}, 4, 0, 1, 9});
  treino().MoverPedras(-1, 1);
  EXPECT_TRUE(engine.log().Contains("IdCampo outofbounds: -1"));
  EXPECT_EQ(treino().abandonedMatches(), 1);
  EXPECT_TRUE(FreshMatch());
}

// Beginner self-play chooses at random and quickly: a long run keeps the seeds and the move limit,
// and every counted match adds up to 48.
TEST_F(TreinoSelfPlay, KeepsTheSeedsAndTheLimitMatchAfterMatch) {
  Load(0);
  engine.Step(kFrame);  // the first match is set up
  int broken = 0;
  ASSERT_TRUE(engine.RunUntil(
      [&] {
        const int seeds = SeedsOn(LiveBoard()) + Master::numPedras[0] + Master::numPedras[1];
        if (seeds != 48 || Master::iteracoes > TreinoController::kMaxMoves) ++broken;
        return treino().finishedMatches() >= 2;
      },
      kLimit * 10));
  EXPECT_EQ(broken, 0);
  const std::regex count("Player 1: (\\d+) Player 2: (\\d+) em (\\d+) jogadas");
  int counted = 0;
  for (const std::string& line : engine.log().Lines()) {
    std::smatch m;
    if (!std::regex_search(line, m, count)) continue;
    ++counted;
    EXPECT_EQ(std::stoi(m[1]) + std::stoi(m[2]), 48) << line;
    EXPECT_LE(std::stoi(m[3]), TreinoController::kMaxMoves) << line;
  }
  EXPECT_EQ(counted, treino().finishedMatches());
}

}  // namespace
}  // namespace tabuleiro::tests
