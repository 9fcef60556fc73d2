#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "opponents/NuviBench.h"
#include "opponents/NuviReferenceSearch.h"
#include "opponents/NuviSearch.h"

namespace tabuleiro {
namespace {

std::vector<int> Rings(const NuviRings& rings) {
  return std::vector<int>(rings.begin(), rings.end());
}

enum class Implementation { kReference, kFast };

NuviSearchResult SearchWith(Implementation implementation, const NuviSearchRequest& request) {
  if (implementation == Implementation::kReference) return NuviReferenceSearch().CallMax(request);
  return NuviSearch().Search(request);
}

// Both implementations must show every behaviour of the opponent's search.
class NuviSearchBehaviour : public testing::TestWithParam<Implementation> {};

INSTANTIATE_TEST_SUITE_P(Both, NuviSearchBehaviour,
                         testing::Values(Implementation::kReference, Implementation::kFast),
                         [](const testing::TestParamInfo<Implementation>& param) {
                           return param.param == Implementation::kReference ? "Reference" : "Fast";
                         });

TEST(NuviSearchLevels, AmateurSearchesFourPliesTheOthersTen) {
  EXPECT_EQ(NuviSearchRequest::LimiteFor(1), 4);
  EXPECT_EQ(NuviSearchRequest::LimiteFor(0), 10);
  EXPECT_EQ(NuviSearchRequest::LimiteFor(2), 10);
}

struct RootCase {
  const char* name;
  NuviBoard board;
  int conquista;
  int limite;
  int melhor;
  std::vector<int> melhores;
};

TEST_P(NuviSearchBehaviour, RootValuesAndTheMovesKept) {
  const RootCase cases[] = {
      // Rings 6 and 7 both take four, and the round's last four with them: only the first enters.
      {"EqualBestOnlyFirst", {0, 0, 0, 0, 0, 0, 1, 3, 0, 0, 3, 1}, 6, 1, 8, {6}},
      // A later better move replaces the list.
      {"LaterBetterReplaces", {5, 0, 0, 0, 0, 0, 1, 0, 2, 3, 0, 0}, 6, 1, 4, {8}},
      // Sowing past player 0's pit that reaches 4 credits those four to player 0.
      {"OpponentsFourToTheOpponent", {3, 0, 0, 5, 2, 0, 0, 0, 0, 0, 0, 2}, 6, 1, -4, {11}},
      // The capture that leaves four ends the round: the line is worth both fours, searched no deeper.
      {"RoundEndIsALeaf", {4, 0, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0}, 6, 10, 8, {6}},
      // Player 0 has nothing to play after ring 6: player 1 moves again, and ring 7 takes four and
      // the round's last four.
      {"PassMovesAgain", {0, 0, 0, 0, 0, 0, 1, 0, 3, 0, 4, 0}, 6, 3, 8, {6}},
  };
  for (const RootCase& c : cases) {
    const NuviSearchResult result =
        SearchWith(GetParam(), NuviBench::Request(c.board, c.conquista, c.limite));
    EXPECT_EQ(result.limite, c.limite) << c.name;
    EXPECT_EQ(result.melhor, c.melhor) << c.name;
    EXPECT_EQ(Rings(result.melhores), c.melhores) << c.name;
  }
}

TEST_P(NuviSearchBehaviour, MovesPastTheLiftLimitAreNeverChosen) {
  // Ring 11 relays without end on this board; rings 7, 9 and 10 end.
  const NuviSearchResult some =
      SearchWith(GetParam(), NuviBench::Request({2, 0, 1, 0, 2, 1, 0, 1, 0, 5, 1, 3}, 6, 10));
  EXPECT_FALSE(Rings(some.melhores).empty());
  for (int r : some.melhores) EXPECT_NE(r, 11);
  // With ring 11 its only pit, player 1 has no move the search can value.
  const NuviSearchResult none =
      SearchWith(GetParam(), NuviBench::Request({0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 1, 2}, 11, 10));
  EXPECT_TRUE(Rings(none.melhores).empty());
  EXPECT_EQ(none.melhor, -1500);
}

// The fast search makes the very same choice as the step-by-step one: the same best value, the
// same moves kept in the same order, the same limit, having simulated the same moves.
TEST(NuviSearchAgreement, SameChoiceOnBenchGameAndRandomPositions) {
  std::vector<NuviSearchRequest> positions = NuviBench::Positions(4);
  for (const NuviSearchRequest& p : NuviBench::Positions(10)) positions.push_back(p);
  for (const NuviSearchRequest& p : NuviBench::GamePositions(1, 77, 10)) positions.push_back(p);
  for (const NuviSearchRequest& p : NuviBench::GamePositions(1, 78, 4)) positions.push_back(p);
  std::mt19937 random(4);
  for (int i = 0; i < 150; ++i) {
    NuviBoard board{};
    const int seeds = 8 + 4 * static_cast<int>(random() % 11);
    for (int s = 0; s < seeds; ++s) ++board[random() % 12];
    positions.push_back(NuviBench::Request(board, 1 + static_cast<int>(random() % 11), i % 3 == 0 ? 4 : 10));
  }
  ASSERT_GT(positions.size(), 300u);
  NuviSearch fast;
  NuviReferenceSearch reference;
  for (const NuviSearchRequest& position : positions) {
    const NuviSearchResult expected = reference.CallMax(position);
    const NuviSearchResult found = fast.Search(position);
    ASSERT_EQ(found.melhor, expected.melhor);
    ASSERT_EQ(Rings(found.melhores), Rings(expected.melhores));
    ASSERT_EQ(found.limite, expected.limite);
    ASSERT_EQ(found.nodes, expected.nodes);
  }
}

}  // namespace
}  // namespace tabuleiro
