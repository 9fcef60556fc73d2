#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Master.h"
#include "core/PiaSowing.h"
#include "core/PreferenceKeys.h"
#include "opponents/AiPiaMedio.h"
#include "opponents/PiaReferenceSearch.h"
#include "opponents/PiaSearch.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/core/LiveBoard.h"

namespace tabuleiro {
namespace {

using tests::Board;
using tests::Load;

std::string Describe(const SecaGrid& board) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += std::to_string(board[i / 6][i % 6]) + (i == 5 ? " | " : " ");
  return text;
}

void ExpectSameChoice(const SecaGrid& board, int nivel) {
  const PiaSearchResult expected = PiaReferenceSearch().JogadaAI(board, nivel);
  const PiaSearchResult found = PiaSearch().Search(board, nivel);
  EXPECT_EQ(found.limite, expected.limite) << Describe(board) << "level " << nivel;
  EXPECT_EQ(found.melhor, expected.melhor) << Describe(board) << "level " << nivel;
  EXPECT_TRUE(found.melhores == expected.melhores) << Describe(board) << "level " << nivel;
  EXPECT_TRUE(found.candidates == expected.candidates) << Describe(board);
}

// Positions of real matches: both sides play the level-2 choice, now and then a random pit, from
// the opening to the end, each position searched from the side of the player to move.
TEST(PiaSearch, FindsWhatTheStepByStepSearchFindsInWholeMatches) {
  std::mt19937 random(2026);
  int positions = 0;
  for (int match = 0; match < 12; ++match) {
    SecaGrid board;
    Load(board, {{{4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}}});
    for (int vez = match % 2;; vez = 1 - vez) {
      SecaGrid seen;
      for (int k = 0; k < 6; ++k) {
        seen[0][k] = board[1 - vez][k];
        seen[1][k] = board[vez][k];
      }
      for (int nivel = 1; nivel <= 2; ++nivel) ExpectSameChoice(seen, nivel);
      ++positions;
      const PiaSearchResult choice = PiaSearch().Search(seen, 2);
      const SecaColumns& from = random() % 3 == 0 ? choice.candidates : choice.melhores;
      const int pit = from.column[random() % static_cast<unsigned>(from.count)];
      const PiaMoveEnd end = PiaSowing::Relay(board, {vez, pit});
      PiaSowing::Capture(board, end, vez);
      if (PiaSowing::RowEmpty(board, 0) || PiaSowing::RowEmpty(board, 1)) break;
    }
  }
  EXPECT_GT(positions, 200);
}

// Few seeds: rows run empty within the horizon, so the mark 500 comes into play, and small boards
// give endless relays, which the 50-sowing cut ends.
TEST(PiaSearch, FindsWhatTheStepByStepSearchFindsOnSparseBoards) {
  std::mt19937 random(48);
  for (int i = 0; i < 400; ++i) {
    SecaGrid board{};
    const int seeds = 2 + static_cast<int>(random() % 24);
    for (int s = 0; s < seeds; ++s) {
      const unsigned ring = random() % 12;
      ++board[ring / 6][ring % 6];
    }
    if (PiaSowing::RowEmpty(board, 0) || PiaSowing::RowEmpty(board, 1)) continue;
    ExpectSameChoice(board, 2);
  }
}

TEST(PiaSearch, TheLevelSetsTheDepthAndLevelZeroOnlyListsThePits) {
  SecaGrid board;
  Load(board, {{{4, 4, 0, 4, 4, 4}, {0, 4, 4, 0, 4, 4}}});
  const PiaSearchResult random = PiaSearch().Search(board, 0);
  EXPECT_FALSE(random.searched);
  EXPECT_EQ(std::vector<int>(random.candidates.begin(), random.candidates.end()),
            (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(PiaSearch().Search(board, 1).limite, 2);
  EXPECT_EQ(PiaSearch().Search(board, 2).limite, 8);
  EXPECT_EQ(PiaSearch().Search(board, 7).limite, 8);
}

// Row 1's pit 0 sows alone into its empty pit 3 and takes the 5 facing it: worth 6 at once; at
// level 1 the reply cannot take anything back.
TEST(PiaSearch, ACaptureOfSixIsWorthSix) {
  SecaGrid board;
  Load(board, {{{1, 0, 5, 0, 0, 0}, {3, 0, 0, 0, 0, 0}}});
  const PiaSearchResult found = PiaSearch().Search(board, 1);
  EXPECT_EQ(found.melhor, 6);
  EXPECT_EQ(std::vector<int>(found.melhores.begin(), found.melhores.end()), (std::vector<int>{0}));
}

// After row 1's pit 4 the relays never end: the search cuts the chain after 50 sowings and its
// capture test, as written, takes the facing pit and one seed from wherever the chain stopped.
TEST(PiaSearch, TheRelayCutAndItsCaptureTestDecideTheValue) {
  const Board rows{{{1, 0, 2, 1, 0, 1}, {2, 3, 0, 1, 2, 0}}};
  SecaGrid board;
  Load(board, rows);
  SecaGrid played;
  Load(played, rows);
  const PiaMoveEnd end = PiaSowing::Relay(played, {1, 4});
  ASSERT_TRUE(end.cut);
  EXPECT_EQ(PiaSowing::SeComeu(played, end.last, 1), 2);
  const PiaSearchResult found = PiaSearch().Search(board, 1);
  EXPECT_EQ(found.melhor, 2);
  EXPECT_EQ(std::vector<int>(found.melhores.begin(), found.melhores.end()), (std::vector<int>{4}));
  ExpectSameChoice(board, 1);
  ExpectSameChoice(board, 2);
}

// A line in which row 0 runs out of seeds is not ended: its node tries nothing and hands back the
// 500 it was given, which reaches the best root value.
TEST(PiaSearch, AnEmptyRowKeepsTheMark500AndItCanBeTheBestValue) {
  SecaGrid board;
  Load(board, {{{1, 1, 2, 0, 0, 0}, {1, 0, 2, 0, 0, 0}}});
  const PiaSearchResult found = PiaSearch().Search(board, 2);
  EXPECT_EQ(found.melhor, 500);
  EXPECT_EQ(found.melhores.count, 1);
  ExpectSameChoice(board, 2);
}

// The opponent on an object of a fresh engine, playing on the class-wide board.
class AiPiaMedioTest : public testing::Test {
 protected:
  void Create(int level) {
    prefs.SetInt(keys::kGLevel, level);
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs, nullptr, nullptr}, 42);
    ai = &engine->CreateObject("Modalidades").AddComponent<AiPiaMedio>();
    engine->Step(1.0 / 60);
  }
  static void SetBoard(const Board& rows) {
    for (int p = 0; p < 2; ++p)
      for (int k = 0; k < 6; ++k) Master::numOru[p][k] = rows[p][k];
    for (auto& row : Master::saveNumOru)
      for (int& pit : row) pit = 0;  // JogadaAI copies the live board itself
  }

  preferences::MemoryPreferences prefs;
  std::unique_ptr<engine::Engine> engine;
  AiPiaMedio* ai = nullptr;
};

TEST_F(AiPiaMedioTest, TwoEquallyGoodPitsAreChosenEquallyOften) {
  Create(2);
  // Pits 0 and 2 share the best value, 5.
  SetBoard({{{5, 7, 5, 6, 5, 2}, {3, 3, 3, 2, 3, 4}}});
  ai->JogadaAI();
  ASSERT_EQ(AiPiaMedio::melhores, (std::vector<int>{0, 2}));
  EXPECT_EQ(AiPiaMedio::melhor, 5);
  const std::vector<int> best = AiPiaMedio::melhores;
  std::vector<int> chosen(6, 0);
  constexpr int kCalls = 200;
  for (int i = 0; i < kCalls; ++i) ++chosen[static_cast<std::size_t>(ai->JogadaAI())];
  for (int pit : best) {
    EXPECT_GT(chosen[static_cast<std::size_t>(pit)], kCalls / static_cast<int>(best.size()) * 3 / 4) << pit;
    EXPECT_LT(chosen[static_cast<std::size_t>(pit)], kCalls / static_cast<int>(best.size()) * 5 / 4) << pit;
  }
  int total = 0;
  for (int pit : best) total += chosen[static_cast<std::size_t>(pit)];
  EXPECT_EQ(total, kCalls);
  EXPECT_EQ(AiPiaMedio::limite, 8);
  EXPECT_TRUE(engine->log().Contains("Nivel Semi-Pro"));
}

TEST_F(AiPiaMedioTest, TheBeginnerPlaysANonEmptyPitAtRandom) {
  Create(0);
  SetBoard({{{4, 4, 4, 4, 4, 4}, {0, 0, 7, 0, 0, 3}}});
  std::vector<int> chosen(6, 0);
  for (int i = 0; i < 200; ++i) ++chosen[static_cast<std::size_t>(ai->JogadaAI())];
  EXPECT_EQ(chosen[2] + chosen[5], 200);
  EXPECT_GT(chosen[2], 60);
  EXPECT_GT(chosen[5], 60);
  EXPECT_TRUE(engine->log().Contains("Nivel Iniciante"));
}

TEST_F(AiPiaMedioTest, WithNoPitToPlayTheLastChoiceStands) {
  Create(1);
  SetBoard({{{4, 4, 4, 4, 4, 4}, {0, 0, 0, 5, 0, 0}}});
  EXPECT_EQ(ai->JogadaAI(), 3);
  SetBoard({{{4, 4, 4, 4, 4, 4}, {0, 0, 0, 0, 0, 0}}});
  EXPECT_EQ(ai->JogadaAI(), 3);
  EXPECT_TRUE(engine->log().Contains("Sem casas para jogar: 0 : 0 : 0"));
}

}  // namespace
}  // namespace tabuleiro
