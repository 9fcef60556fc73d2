#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "core/Master.h"
#include "core/RulesNuvi.h"
#include "opponents/AINuvi.h"
#include "tests/core/NuviMatchFixture.h"

namespace tabuleiro::tests {
namespace {

int RandomPit(const RulesNuvi& rules, std::mt19937& random) {
  std::vector<int> pits;
  for (int ring : AINuvi::listpl1)
    if (rules.valores[ring] > 0) pits.push_back(ring);
  return pits[random() % pits.size()];
}

// The seeds `mover` gains over the other player by playing `ring`, and the board it leaves.
int Gain(NuviBoard& board, int& boardSeeds, const NuviOwnership& ownership, int mover, int ring) {
  std::array<int, 2> seeds{};
  NuviLiveMove(board, boardSeeds, seeds, ownership, mover, ring).PlayOut();
  return seeds[mover] - seeds[1 - mover];
}

// Player 0's move by a look two moves ahead: the most seeds gained less the best reply's gain.
int PlayerZeroPit(const RulesNuvi& rules) {
  const NuviOwnership ownership(rules.conquista);
  int best = -1, bestScore = -1000;
  for (int ring : AINuvi::listpl1) {
    if (rules.valores[ring] == 0) continue;
    NuviBoard board = rules.valores;
    int boardSeeds = RulesNuvi::boardSeeds;
    const int gain = Gain(board, boardSeeds, ownership, 0, ring);
    int reply = 0;
    for (int other : AINuvi::listpl2) {
      if (board[other] == 0 || boardSeeds == 0) continue;
      NuviBoard after = board;
      int seedsAfter = boardSeeds;
      reply = std::max(reply, Gain(after, seedsAfter, ownership, 1, other));
    }
    if (gain - reply > bestScore) best = ring, bestScore = gain - reply;
  }
  return best;
}

// A whole match against the computer at level 2, over its rounds, to the result screen: after
// every move the seed objects lie where the counts say, and every round starts full.
TEST_F(NuviMatchFixture, WholeMatchAgainstTheComputerAtLevelTwo) {
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kGLevel, 2);
  Start();
  // Player 0 mixes in random moves, so that rounds differ (fixed play repeats a round for ever).
  std::mt19937 random(1);
  int checkedMoves = 0, lastRound = 1, roundStarts = 0;
  const auto check = [&] {
    if (!rules().Settled() || Master::iteracoes == checkedMoves) return;
    checkedMoves = Master::iteracoes;
    const NuviBoard& valores = rules().valores;
    const int onBoard = std::accumulate(valores.begin(), valores.end(), 0);
    if (Master::fim) return;  // the match is over: the last round's board is swept
    ASSERT_EQ(onBoard + rules().seeds[0] + rules().seeds[1], 48);
    ASSERT_EQ(RulesNuvi::boardSeeds, onBoard);
    if (RulesNuvi::round != lastRound) {
      lastRound = RulesNuvi::round;
      ++roundStarts;
      ASSERT_EQ(onBoard, 48);
      ASSERT_TRUE(engine->RunUntil([this] { return SeedObjects() == rules().valores; }, 5, kFrame));
    }
    ASSERT_EQ(SeedObjects(), valores) << "after move " << checkedMoves;
    ASSERT_EQ(SeedObjectsPutAway(), 48 - onBoard);
  };
  const bool over = engine->RunUntil(
      [&] {
        check();
        if (Master::fim && (Shown(game.canvas.panelWin) || Shown(game.canvas.panelLose))) return true;
        if (rules().TakesTouches() && Master::vez == 0) {
          const int ring = random() % 3 == 0 ? RandomPit(rules(), random) : PlayerZeroPit(rules());
          EXPECT_GE(ring, 0);
          Tap(ring / 6, ring % 6);
        }
        return false;
      },
      20000, kFrame);
  ASSERT_TRUE(over) << "round " << RulesNuvi::round << " moves " << Master::iteracoes << " vez "
                    << Master::vez << " settled " << rules().Settled() << " fim " << Master::fim
                    << " conquista " << rules().conquista;
  RecordProperty("rounds", RulesNuvi::round);
  RecordProperty("moves", Master::iteracoes);
  EXPECT_GE(RulesNuvi::round, 4);
  EXPECT_EQ(roundStarts, RulesNuvi::round - 1);
  EXPECT_TRUE(rules().conquista == 0 || rules().conquista == 12);
  EXPECT_EQ(Master::somaPlayer1 + Master::somaPlayer2, 48);
  EXPECT_EQ(std::max(Master::somaPlayer1, Master::somaPlayer2), 36);
  EXPECT_EQ(SeedObjectsPutAway(), 48);
}

}  // namespace
}  // namespace tabuleiro::tests
