#include <gtest/gtest.h>

#include "core/MouseUp.h"
#include "tests/core/PiecesFixture.h"

namespace tabuleiro::tests {
namespace {

struct TouchCase {
  int tipoJogo;
  int numPlayer;
  int row;
  bool forwarded;
};

class PiecesTouch : public PiecesFixture, public testing::WithParamInterface<TouchCase> {};

// A variant number without a rules component shows a forwarded touch as the log line that says so;
// a touch kept back writes nothing. Pia's and Nuvi's touches are followed to their rules in their
// match tests (Nuvi's on the far row, where player 0 may own pits).
TEST_P(PiecesTouch, TouchReachesTheRulesOnlyFromAPlayableRow) {
  const TouchCase& c = GetParam();
  prefs.SetInt(keys::kTipoJogo, c.tipoJogo);
  prefs.SetInt(keys::kNumPlayer, c.numPlayer);
  LoadScene();
  engine->Step(kFrame);
  engine->QueueTap(*Pit(2 + 6 * c.row));
  engine->Step(kFrame);
  EXPECT_EQ(engine->log().Contains("DetectPlay: no rules for variant " + std::to_string(c.tipoJogo)),
            c.forwarded);
}

INSTANTIATE_TEST_SUITE_P(Rows, PiecesTouch,
                         testing::Values(TouchCase{9, 0, 0, true},   // own row against the computer
                                         TouchCase{9, 0, 1, false},  // the computer's row
                                         TouchCase{9, 1, 1, true}),  // second player on this device
                         [](const testing::TestParamInfo<TouchCase>& param) {
                           return "Variant" + std::to_string(param.param.tipoJogo) + "Players" +
                                  std::to_string(param.param.numPlayer) + "Row" +
                                  std::to_string(param.param.row);
                         });

TEST_F(PiecesFixture, PitsCarryTheirRowAndPitAndMouseUpLogsTheName) {
  LoadScene();
  engine->Step(kFrame);
  for (int ring = 0; ring < 12; ++ring) {
    const auto* touch = Pit(ring)->GetComponent<DetectPlay>();
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->idPlayer, ring / 6);
    EXPECT_EQ(touch->idCampo, ring % 6);
    EXPECT_NE(touch->Modalidade, nullptr);
  }
  Pit(9)->AddComponent<MouseUp>();
  engine->QueueTap(*Pit(9));
  engine->Step(kFrame);
  EXPECT_TRUE(engine->log().Contains("1 -- 3"));
}

}  // namespace
}  // namespace tabuleiro::tests
