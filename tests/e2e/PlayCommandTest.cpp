// The scripted run of the command line: `tabuleiro play`.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

using tests::Outcome;
using tests::RunTabuleiro;

TEST(PlayCommand, PrintsEachMoveAndNoResultWhenTheTapsRunOut) {
  tests::TempDir dir;
  const Outcome run = RunTabuleiro("play --headless --data-dir " + dir.Path().string() +
                                   " --variant seca --players 2 --taps 0-3,1-2");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "{\"move\":1,\"vez\":1,\"board\":[4,4,4,0,5,5,5,5,4,4,4,4],\"captured\":[0,0]}\n"
            "{\"move\":2,\"vez\":0,\"board\":[5,4,4,0,5,5,5,5,0,5,5,5],\"captured\":[0,0]}\n"
            "{\"result\":null}\n");
}

TEST(PlayCommand, ReportsAndSkipsATapTheRulesIgnore) {
  tests::TempDir dir;
  // Row 1 may not move first, and an empty pit may never be played.
  const Outcome run =
      RunTabuleiro("play --data-dir " + dir.Path().string() + " --players 2 --taps 1-0,0-3,1-0,0-3,1-1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "{\"skipped\":\"1-0\",\"reason\":\"the rules ignored it\"}\n"
            "{\"move\":1,\"vez\":1,\"board\":[4,4,4,0,5,5,5,5,4,4,4,4],\"captured\":[0,0]}\n"
            "{\"move\":2,\"vez\":0,\"board\":[4,4,4,0,5,5,0,6,5,5,5,5],\"captured\":[0,0]}\n"
            "{\"skipped\":\"0-3\",\"reason\":\"the rules ignored it\"}\n"
            "{\"skipped\":\"1-1\",\"reason\":\"the rules ignored it\"}\n"
            "{\"result\":null}\n");
}

TEST(PlayCommand, BadArgumentsGetAMessageAndStatusTwo) {
  tests::TempDir dir;
  const std::string data = " --data-dir " + dir.Path().string();
  for (const char* arguments : {"play", "play --taps 2-1", "play --taps 0-6", "play --taps 0-1,,0-2",
                                "play --taps 0-1 --players 3", "play --taps 0-1 --variant xadrez",
                                "play --taps 0-1 --variant pia", "play --taps 0-1 --bogus", "play --taps"}) {
    SCOPED_TRACE(arguments);
    const Outcome run = RunTabuleiro(arguments + data, true);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("tabuleiro: ", 0), 0u) << run.output;
  }
}

}  // namespace
}  // namespace tabuleiro
