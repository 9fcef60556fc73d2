#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/SecaSowing.h"
#include "opponents/SecaPositionKey.h"
#include "opponents/SecaReferenceSearch.h"
#include "opponents/SecaSearch.h"
#include "tests/opponents/SecaGamePositions.h"
#include "tests/opponents/SecaRecordedChoices.h"

namespace tabuleiro {
namespace {

using Row = std::array<int, 6>;
using Table = std::map<std::string, int>;

SecaSearchRequest Position(const Row& row0, const Row& row1, int nivel, int iteracoes = 0, int captured0 = 0,
                           int captured1 = 0) {
  SecaSearchRequest request;
  int seeds = 0;
  for (int k = 0; k < 6; ++k) {
    request.saveNumOru[0][k] = row0[k];
    request.saveNumOru[1][k] = row1[k];
    seeds += row0[k] + row1[k];
  }
  request.numPedras[0] = captured0;
  request.numPedras[1] = captured1;
  request.iteracoes = iteracoes;
  request.totaloru = seeds;
  request.nivel = nivel;
  return request;
}

std::vector<int> Columns(const SecaColumns& columns) {
  return std::vector<int>(columns.begin(), columns.end());
}

enum class Implementation { kReference, kFast };

SecaSearchResult SearchWith(Implementation implementation, const SecaSearchRequest& request,
                            const Table& table = {}) {
  if (implementation == Implementation::kReference) return SecaReferenceSearch(&table).CallMax(request);
  const PackedPositionMap packed = tests::PackLearnedValues(table);
  return SecaSearch().Search(request, &packed);
}

// Both implementations must show every behaviour of the opponent's search.
class SecaSearchBehaviour : public testing::TestWithParam<Implementation> {};

INSTANTIATE_TEST_SUITE_P(Both, SecaSearchBehaviour,
                         testing::Values(Implementation::kReference, Implementation::kFast),
                         [](const testing::TestParamInfo<Implementation>& param) {
                           return param.param == Implementation::kReference ? "Reference" : "Fast";
                         });

TEST_P(SecaSearchBehaviour, DepthLimitByLevelMovesAndSeeds) {
  struct Case {
    int nivel;
    int iteracoes;
    int seeds;  // on the board, all in one row-1 pit pair
    int limite;
  };
  const Case cases[] = {
      {1, 0, 48, 4},  {1, 18, 10, 4}, {1, 19, 16, 6},  {1, 19, 15, 8},  {1, 19, 11, 8},  {1, 19, 10, 10},
      {2, 0, 48, 10}, {2, 18, 4, 10}, {2, 19, 16, 12}, {2, 40, 15, 14}, {2, 19, 10, 16}, {2, 60, 4, 16},
  };
  for (const Case& c : cases) {
    // One seed in row 0; the rest in row 1 pit 0, which stays in its own row for up to 5 seeds.
    const int rest = c.seeds - 1;
    SecaSearchRequest request = Position({1, 0, 0, 0, 0, 0}, {rest, 0, 0, 0, 0, 0}, c.nivel, c.iteracoes);
    EXPECT_EQ(SecaSearch::Limite(c.nivel, c.iteracoes, c.seeds), c.limite);
    if (rest <= 5) {
      EXPECT_EQ(SearchWith(GetParam(), request).limite, c.limite) << c.nivel << " " << c.iteracoes;
    }
  }
}

TEST_P(SecaSearchBehaviour, RandomLevelsOnlyListTheCandidates) {
  struct Case {
    Row row0;
    Row row1;
    int nivel;
    std::vector<int> candidates;
  };
  const Case cases[] = {
      // Side 0 has no seed: only pits whose sowing reaches its row.
      {{0, 0, 0, 0, 0, 0}, {1, 0, 3, 0, 2, 1}, 0, {4, 5}},
      {{0, 0, 0, 0, 0, 0}, {6, 0, 3, 0, 0, 0}, 0, {0}},
      {{0, 1, 0, 0, 0, 0}, {1, 0, 3, 0, 0, 1}, 0, {0, 2, 5}},
      // Any level other than 1 and 2 plays at random too.
      {{0, 1, 0, 0, 0, 0}, {1, 0, 3, 0, 0, 1}, 7, {0, 2, 5}},
  };
  for (const Case& c : cases) {
    const SecaSearchResult result = SearchWith(GetParam(), Position(c.row0, c.row1, c.nivel));
    EXPECT_FALSE(result.searched);
    EXPECT_EQ(Columns(result.candidates), c.candidates);
    EXPECT_EQ(result.melhores.count, 0);
  }
}

TEST_P(SecaSearchBehaviour, LineEnds) {
  struct Case {
    std::string why;
    Row row0;
    Row row1;
    int melhor;
    std::vector<int> melhores;
  };
  const Case cases[] = {
      {"both moves take row 0's last seeds while row 1 can still reach it: -180 each",
       {1, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 2, 1},
       -180,
       {4, 5}},
      {"emptying row 0 when row 1 cannot reach it any more credits row 1 with every seed left",
       {1, 0, 0, 0, 0, 0},
       {0, 0, 0, 1, 0, 1},
       3,
       {5}},
      {"row 1 left empty: row 0 is credited when it cannot feed it, charged 180 when it could",
       {0, 0, 0, 0, 1, 0},
       {0, 0, 0, 0, 0, 1},
       -2,
       {5}},
  };
  for (const Case& c : cases) {
    const SecaSearchResult result = SearchWith(GetParam(), Position(c.row0, c.row1, 1));
    EXPECT_EQ(result.melhor, c.melhor) << c.why;
    EXPECT_EQ(Columns(result.melhores), c.melhores) << c.why;
  }
}

TEST_P(SecaSearchBehaviour, FalseFireIsChosenOnlyWhenEverythingElseIsWorse) {
  // Pits 4 and 5 take row 0's only seeds while pit 4 or 5 could still reach it; pit 0 plays on.
  const SecaSearchResult result = SearchWith(GetParam(), Position({1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 2, 1}, 1));
  EXPECT_GT(result.melhor, -180);
  EXPECT_EQ(Columns(result.melhores), std::vector<int>{0});
}

// A single seed on each side walks pit by pit: every ply has exactly one move, so the position at
// each depth is known.
struct WalkCase {
  std::string why;
  int nivel;
  int tableDepth;  // the learned value is for the position after this many plies; 0 for none
  int captured0;
  int melhor;
};

TEST_P(SecaSearchBehaviour, LearnedValueReplacesSubtreesAtDepthsTwoToFourOnly) {
  const auto walked = [](int plies) {
    SecaGrid board{};
    board[1][(plies + 1) / 2] = 1;
    board[0][plies / 2] = 1;
    return SecaPositionKey::Text(board);
  };
  const WalkCase cases[] = {
      {"no learned value: the leaf's endgame table gives 0 for one seed against one", 2, 0, 0, 0},
      {"depth 2 replaced", 1, 2, 0, 7},
      {"depth 2 replaced at the deeper level too", 2, 2, 0, 7},
      {"depth 4 replaced", 2, 4, 0, 7},
      {"depth 6 is searched on", 2, 6, 0, 0},
      {"depth 4 at level 1 is the leaf, which reads the table", 1, 4, 0, 7},
      {"depth 10 at level 2 is the leaf", 2, 10, 0, 7},
      {"row 0 already holds 20: not far from winning, searched on", 1, 2, 20, 0},
      {"row 0 holds 19: still far", 1, 2, 19, 7},
  };
  for (const WalkCase& c : cases) {
    Table table;
    if (c.tableDepth > 0) table[walked(c.tableDepth)] = 7;
    const SecaSearchResult result = SearchWith(
        GetParam(), Position({1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, c.nivel, 0, c.captured0), table);
    EXPECT_EQ(result.melhor, c.melhor) << c.why;
    EXPECT_EQ(Columns(result.melhores), std::vector<int>{0}) << c.why;
  }
}

TEST_P(SecaSearchBehaviour, WinningBonusIsAddedAtLeavesAndRemovedFromTheRecordedValue) {
  // Every line reaches a leaf; pit 5 takes 2 at once.
  const Row row0{1, 1, 0, 0, 0, 0};
  const Row row1{1, 0, 0, 0, 0, 1};
  struct Case {
    int captured1;
    int melhor;
  };
  // The line through pit 5 is worth 2; it reaches 25 from 23 or 24, not from 22, and 25 already
  // held earns nothing more.
  const Case cases[] = {{22, 2}, {23, 102}, {24, 102}, {25, 2}};
  for (const Case& c : cases) {
    const SecaSearchResult result = SearchWith(GetParam(), Position(row0, row1, 1, 0, 0, c.captured1));
    EXPECT_EQ(result.melhor, c.melhor) << c.captured1;
    EXPECT_EQ(Columns(result.melhores), std::vector<int>{5});
    EXPECT_EQ(result.value, 2);
  }
}

TEST(SecaSearchTest, RecordedValueDropsTheBonusAndClampsToTheLiveSeeds) {
  struct Case {
    int melhor;
    int seeds;
    int value;
  };
  const Case cases[] = {
      {0, 10, 0},
      {5, 10, 5},
      {12, 10, 10},
      {-12, 10, -10},
      {102, 5, 2},
      {47, 48, 47},
      // 48 to 52 lose the bonus and then get it back: 48 − 100 = −52, then −52 + 100.
      {48, 48, 48},
      {50, 40, 40},
      {-48, 48, 48},
      {-130, 10, -10},
      {180, 40, 40},
      {-180, 4, -4},
  };
  for (const Case& c : cases) EXPECT_EQ(SecaSearch::RecordedValue(c.melhor, c.seeds), c.value) << c.melhor;
}

void ExpectSameChoice(const SecaSearchResult& reference, const SecaSearchResult& fast,
                      const SecaSearchRequest& at) {
  std::string board;
  for (const auto& row : at.saveNumOru) {
    for (int pit : row) board += std::to_string(pit) + ",";
  }
  EXPECT_EQ(fast.limite, reference.limite) << board;
  EXPECT_EQ(fast.melhor, reference.melhor) << board;
  EXPECT_EQ(Columns(fast.melhores), Columns(reference.melhores)) << board;
  EXPECT_EQ(fast.value, reference.value) << board;
  EXPECT_EQ(Columns(fast.candidates), Columns(reference.candidates)) << board;
}

void ExpectAgreementOn(const std::vector<SecaSearchRequest>& positions, const Table& table) {
  const PackedPositionMap packed = tests::PackLearnedValues(table);
  SecaReferenceSearch reference(&table);
  SecaSearch fast;
  int ties = 0;
  for (const SecaSearchRequest& position : positions) {
    const SecaSearchResult expected = reference.CallMax(position);
    ExpectSameChoice(expected, fast.Search(position, &packed), position);
    if (expected.melhores.count > 1) ++ties;
  }
  // The positions must exercise the choice among equals too.
  EXPECT_GT(ties, 0);
}

TEST(SecaSearchAgreementTest, LevelOneOnGamePositions) {
  const std::vector<SecaSearchRequest> positions = tests::SecaGamePositions(12, 101, 1);
  ExpectAgreementOn(positions, {});
  ExpectAgreementOn(positions, tests::SecaLearnedValuesNear(positions, 5));
}

// Every third position of a game: the step-by-step search is slow, above all in sanitizer builds.
std::vector<SecaSearchRequest> EveryThird(const std::vector<SecaSearchRequest>& positions,
                                          std::size_t first) {
  std::vector<SecaSearchRequest> sample;
  for (std::size_t i = first; i < positions.size(); i += 3) sample.push_back(positions[i]);
  return sample;
}

// One game per test, so that they run side by side.
TEST(SecaSearchAgreementTest, LevelTwoOnAFirstGame) {
  ExpectAgreementOn(EveryThird(tests::SecaGamePositions(1, 202, 2), 0), {});
}
TEST(SecaSearchAgreementTest, LevelTwoOnASecondGame) {
  ExpectAgreementOn(EveryThird(tests::SecaGamePositions(1, 203, 2), 1), {});
}
TEST(SecaSearchAgreementTest, LevelTwoOnAThirdGame) {
  ExpectAgreementOn(EveryThird(tests::SecaGamePositions(1, 204, 2), 2), {});
}
TEST(SecaSearchAgreementTest, LevelTwoOnAFourthGame) {
  ExpectAgreementOn(EveryThird(tests::SecaGamePositions(1, 205, 2), 0), {});
}

TEST(SecaSearchAgreementTest, LevelTwoWithLearnedValues) {
  const std::vector<SecaSearchRequest> positions = tests::SecaGamePositions(2, 303, 2);
  // Every sixth position; the learned values are near those.
  std::vector<SecaSearchRequest> sample;
  for (std::size_t i = 0; i < positions.size(); i += 6) sample.push_back(positions[i]);
  ExpectAgreementOn(sample, tests::SecaLearnedValuesNear(sample, 9));
}

TEST(SecaSearchAgreementTest, OneWorkerSearchesManyPositionsInARow) {
  // The worker's memory carries over between searches; results must not depend on what came before.
  const std::vector<SecaSearchRequest> positions = tests::SecaGamePositions(3, 404, 2);
  SecaSearch reused;
  for (std::size_t i = 0; i < positions.size(); i += 7) {
    const SecaSearchResult again = reused.Search(positions[i], nullptr);
    const SecaSearchResult fresh = SecaSearch().Search(positions[i], nullptr);
    EXPECT_EQ(again.melhor, fresh.melhor);
    EXPECT_EQ(Columns(again.melhores), Columns(fresh.melhores));
    EXPECT_EQ(again.nodes, fresh.nodes);  // the bench's node count is a signature
  }
}

TEST(SecaSearchAgreementTest, ThreadsChooseAsOneThread) {
  // Split between threads, the root columns finish in any order and bound each other by whatever
  // is known when they look: the choice must not depend on it, with or without learned values.
  const std::vector<SecaSearchRequest> positions = tests::SecaGamePositions(2, 505, 2);
  const PackedPositionMap learned = tests::PackLearnedValues(tests::SecaLearnedValuesNear(positions, 7));
  SecaSearch one;
  SecaSearch two(2);
  SecaSearch four(4);
  int ties = 0;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const PackedPositionMap* table = i % 2 == 0 ? nullptr : &learned;
    const SecaSearchResult expected = one.Search(positions[i], table);
    if (expected.melhores.count > 1) ++ties;
    for (SecaSearch* threaded : {&two, &four}) {
      const SecaSearchResult found = threaded->Search(positions[i], table);
      EXPECT_EQ(found.limite, expected.limite) << i;
      EXPECT_EQ(found.melhor, expected.melhor) << i;
      EXPECT_EQ(Columns(found.melhores), Columns(expected.melhores)) << i;
      EXPECT_EQ(found.value, expected.value) << i;
      EXPECT_EQ(Columns(found.candidates), Columns(expected.candidates)) << i;
    }
  }
  EXPECT_GT(ties, 0);
}

TEST(SecaSearchAgreementTest, RecordedChoicesAreMadeAgain) {
  // How the search gets there may change (its node count with it); what it chooses, and so the
  // opponent's moves and the search command's line, may not. Split between threads too.
  SecaSearch one;
  SecaSearch four(4);
  for (const tests::SecaRecordedChoice& recorded : tests::SecaRecordedChoices()) {
    SecaSearchRequest request;
    std::istringstream pits(recorded.board);
    for (int i = 0; i < 12; ++i) {
      char separator = 0;
      pits >> request.saveNumOru[i / 6][i % 6] >> separator;
    }
    ASSERT_TRUE(pits) << recorded.board;
    request.numPedras[0] = recorded.numPedras0;
    request.numPedras[1] = recorded.numPedras1;
    request.iteracoes = recorded.iteracoes;
    request.totaloru = SecaSowing::Total(request.saveNumOru);
    request.nivel = recorded.nivel;
    std::vector<int> melhores;
    for (const char* c = recorded.melhores; *c != '\0'; ++c) melhores.push_back(*c - '0');
    for (SecaSearch* search : {&one, &four}) {
      const SecaSearchResult found = search->Search(request, nullptr);
      const std::string at = std::string(recorded.board) + " level " + std::to_string(recorded.nivel);
      EXPECT_EQ(found.limite, recorded.limite) << at;
      EXPECT_EQ(found.melhor, recorded.melhor) << at;
      EXPECT_EQ(found.value, recorded.value) << at;
      EXPECT_EQ(Columns(found.melhores), melhores) << at;
    }
  }
}

}  // namespace
}  // namespace tabuleiro
