// `tabuleiro backend` against a running tabuleiro-server: the game's client, from the command line.
#include <gtest/gtest.h>

#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

// Sends requests and whole flows through the `backend` command and compares its output and exit
// status. The fixture gives each test a fresh server and one game data folder, and every command
// in a test goes through that same pair. What one command stores is therefore there for the next,
// so the order of the calls matters: player 11 has to be registered before the lines that name it.
class BackendCommandTest : public ::testing::Test {
 protected:
  Outcome Backend(const std::string& arguments) {
    return RunTabuleiro("backend --data-dir '" + game_.Path().string() + "' " + arguments, true,
                        "export TABULEIRO_BACKEND_URL='" + server_.Url("/") + "'");
  }
  TempDir serverData_;
  TempDir game_;
  // Declared after serverData_ because its initializer uses that path; destruction runs in
  // reverse, so the server goes before its folder does.
  ServerProcess server_{serverData_.Path()};
};

TEST_F(BackendCommandTest, RegistersOnceAndIsKnownByItsSecretAfterwards) {
  Outcome registered = Backend("RegisterAnonim deviceid=e2e1 Nome=Ana versao=1");
  EXPECT_EQ(registered.status, 0) << registered.output;
  // The 11 in this reply is the player number the calls below pass, and 500 is the balance they
  // start from.
  EXPECT_EQ(registered.output, "e2e1_11_500_Ana\n");
  EXPECT_EQ(Backend("InserirPlayerModalidade player=11 tipojogo=0").output, "ok\n");
  // valor is a signed change, not a new balance: 500 - 25 = 475.
  EXPECT_EQ(Backend("UpdateMoeda player=11 valor=-25").output, "475\n");
  EXPECT_EQ(Backend("GetPlayerModalidade player=11 tipojogo=0").output, "0_1_0_0_0\n");
  // An empty answer still ends its line, so the output is a bare newline.
  EXPECT_EQ(Backend("--script ranking GetRankingModalidade idPlayers=_ tipojogo=0").output, "\n");
  EXPECT_EQ(Backend("--script learner GetBotData idPlayer=11 tipoJogo=0").output, "1_1_nulo_Amilcar\n");
  // Another player's record is not this device's to read.
  Outcome refused = Backend("GetPlayerModalidade player=1 tipojogo=0");
  // Status 1 means the server turned the request down; a command line that cannot be used gives 2.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("GetPlayerModalidade failed: HTTP 403"), std::string::npos) << refused.output;
}

TEST_F(BackendCommandTest, TheLoginFlowStoresThePlayerAndRestoresTheRecords) {
  const std::string firstLogin =
      "IdPlayer 11\nMoeda 500\ncompleteName Ana\n"
      "record 0 pontos 0 level 1 vitoria 0 empate 0 derrota 0\n"
      "record 1 pontos 0 level 1 vitoria 0 empate 0 derrota 0\n"
      "record 2 pontos 0 level 1 vitoria 0 empate 0 derrota 0\n";
  Outcome first = Backend("--flow login --name Ana");
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(first.output, firstLogin);
  // A won Seca match, then the next login restores what the server kept.
  EXPECT_EQ(Backend("InserirPlayerModalidade player=11 tipojogo=1").status, 0);
  EXPECT_EQ(Backend("SetPlayerModalidade player=11 tipojogo=1 valor=16 campo=pontos adversario=0").status, 0);
  EXPECT_EQ(Backend("SetPlayerModalidade player=11 tipojogo=1 valor=1 campo=vitoria adversario=0").status, 0);
  // The data folder is the same, so this login must come back as player 11 and not register
  // another. The level is still 1 because neither update above names it.
  Outcome again = Backend("--flow login --name Ana");
  EXPECT_NE(again.output.find("IdPlayer 11\n"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("record 1 pontos 16 level 1 vitoria 1 empate 0 derrota 0\n"), std::string::npos)
      << again.output;
  Outcome account = Backend("--flow login --name Rui --account bea");
  EXPECT_EQ(account.status, 0) << account.output;
  EXPECT_NE(account.output.find("completeName Rui\n"), std::string::npos) << account.output;
}

TEST_F(BackendCommandTest, ABadCommandLineIsRefused) {
  // In turn: no request at all, an unknown script, an argument without '=', an unknown flow, and a
  // flow combined with a request.
  for (const char* arguments : {"", "--script nowhere OnlineNow", "OnlineNow id_player", "--flow nowhere",
                                "--flow login OnlineNow"}) {
    Outcome outcome = Backend(arguments);
    EXPECT_EQ(outcome.status, 2) << arguments << ": " << outcome.output;
  }
  EXPECT_EQ(Backend("--help").status, 0);
}

}  // namespace
}  // namespace tabuleiro::tests
