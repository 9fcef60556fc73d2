// `tabuleiro backend` against a running tabuleiro-server: the game's client, from the command line.
#include <gtest/gtest.h>

#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

class BackendCommandTest : public ::testing::Test {
 protected:
  Outcome Backend(const std::string& arguments) {
    return RunTabuleiro("backend --data-dir '" + game_.Path().string() + "' " + arguments, true,
                        "export TABULEIRO_BACKEND_URL='" + server_.Url("/") + "'");
  }
  TempDir serverData_;
  TempDir game_;
  ServerProcess server_{serverData_.Path()};
};

TEST_F(BackendCommandTest, RegistersOnceAndIsKnownByItsSecretAfterwards) {
  Outcome registered = Backend("RegisterAnonim deviceid=e2e1 Nome=Ana versao=1");
  EXPECT_EQ(registered.status, 0) << registered.output;
  EXPECT_EQ(registered.output, "e2e1_11_500_Ana\n");
  EXPECT_EQ(Backend("InserirPlayerModalidade player=11 tipojogo=0").output, "ok\n");
  EXPECT_EQ(Backend("UpdateMoeda player=11 valor=-25").output, "475\n");
  EXPECT_EQ(Backend("GetPlayerModalidade player=11 tipojogo=0").output, "0_1_0_0_0\n");
  EXPECT_EQ(Backend("--script ranking GetRankingModalidade idPlayers=_ tipojogo=0").output, "\n");
  EXPECT_EQ(Backend("--script learner GetBotData idPlayer=11 tipoJogo=0").output, "1_1_nulo_Amilcar\n");
  // Another player's record is not this device's to read.
  Outcome refused = Backend("GetPlayerModalidade player=1 tipojogo=0");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("GetPlayerModalidade failed: HTTP 403"), std::string::npos) << refused.output;
}

TEST_F(BackendCommandTest, ABadCommandLineIsRefused) {
  for (const char* arguments : {"", "--script nowhere OnlineNow", "OnlineNow id_player"}) {
    Outcome outcome = Backend(arguments);
    EXPECT_EQ(outcome.status, 2) << arguments << ": " << outcome.output;
  }
  EXPECT_EQ(Backend("--help").status, 0);
}

}  // namespace
}  // namespace tabuleiro::tests
