// `tabuleiro backend --flow ...` against a running tabuleiro-server: what the game does with its
// back end, device by device (each its own data folder), from registration to a picture shared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

const std::string kPicture = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);

class BackendFlowsTest : public ::testing::Test {
 protected:
  BackendFlowsTest() {
    std::filesystem::create_directories(serverData_.Path() / "news");
    std::ofstream(serverData_.Path() / "news" / "post.png", std::ios::binary) << kPicture;
    std::ofstream(devices_.Path() / "picture.png", std::ios::binary) << kPicture;
    // One machine runs every device here, so the per-address rate limit is lifted.
    server_ = std::make_unique<ServerProcess>(
        serverData_.Path(), 0,
        std::vector<std::string>{"--latest-version", "6", "--news-version", "1", "--address-limit", "0"});
  }
  // The flow on the device `device` (its own data folder), logged in as `who`.
  Outcome Flow(const std::string& device, const std::string& flow, const std::string& who,
               const std::string& more = "") {
    return RunTabuleiro("backend --data-dir '" + (devices_.Path() / device).string() + "' --flow " + flow +
                            " " + who + " " + more,
                        true, "export TABULEIRO_BACKEND_URL='" + server_->Url("/") + "'");
  }
  std::string Picture() const { return (devices_.Path() / "picture.png").string(); }

  TempDir serverData_;
  TempDir devices_;
  std::unique_ptr<ServerProcess> server_;
};

constexpr const char* kLia = "--name Lia";
// Two accounts of the social stand-in, signed in to before each flow: ana is 100001, bea 100002.
constexpr const char* kAna = "--name Ana --account ana";
constexpr const char* kRui = "--name Rui --account bea";

TEST_F(BackendFlowsTest, FromRegistrationToASharedPicture) {
  // Anonymous registration and login, and account logins: new records in the three variants.
  const std::string fresh =
      "record 0 pontos 0 level 1 vitoria 0 empate 0 derrota 0\n"
      "record 1 pontos 0 level 1 vitoria 0 empate 0 derrota 0\n"
      "record 2 pontos 0 level 1 vitoria 0 empate 0 derrota 0\n";
  EXPECT_EQ(Flow("lia", "login", kLia).output, "IdPlayer 11\nMoeda 500\ncompleteName Lia\n" + fresh);
  EXPECT_EQ(Flow("ana", "login", kAna).output, "IdPlayer 12\nMoeda 500\ncompleteName Ana\n" + fresh);
  EXPECT_EQ(Flow("rui", "login", kRui).output, "IdPlayer 13\nMoeda 500\ncompleteName Rui\n" + fresh);

  // A won online Seca match, staked 50, against a stronger opponent: 7 points times the levels
  // between them make 28, level 4; the stake comes back twice.
  Outcome won = Flow("ana", "result", kAna, "--variant seca --stake 50 --totals 40,8 --opponent-level 5");
  EXPECT_EQ(won.output,
            "Moeda 550\nrecord 1 pontos 28 level 4 vitoria 0 empate 0 derrota 0\ngames played 1\n");
  // A draw of Pia pays the stake back and counts a draw.
  Outcome drawn = Flow("ana", "result", kAna, "--variant pia --stake 20 --totals 24,24");
  EXPECT_EQ(drawn.status, 0) << drawn.output;
  EXPECT_NE(drawn.output.find("Moeda 550\n"), std::string::npos) << drawn.output;
  // The next login restores what the server keeps, the wins and draws it counted included.
  EXPECT_EQ(Flow("ana", "login", kAna).output,
            "IdPlayer 12\nMoeda 550\ncompleteName Ana\n"
            "record 0 pontos 0 level 1 vitoria 0 empate 1 derrota 0\n"
            "record 1 pontos 28 level 4 vitoria 1 empate 0 derrota 0\n"
            "record 2 pontos 0 level 1 vitoria 0 empate 0 derrota 0\n");

  // A challenge stored, found by the friend's polling and accepted; both get the same room.
  EXPECT_EQ(Flow("ana", "challenge", kAna, "--friend 100002 --stake 20").output,
            "challenged 100002 (player 13)\n");
  Outcome accepted = Flow("rui", "challenges", kRui);
  ASSERT_EQ(accepted.status, 0) << accepted.output;
  EXPECT_TRUE(accepted.output.starts_with("challenge 100001_1_20_Ana\nroom 100001_1_desafio"))
      << accepted.output;
  const std::string room = accepted.output.substr(accepted.output.find("desafio"));
  EXPECT_EQ(Flow("ana", "answer", kAna).output, "room 100002_1_" + room);

  // Presence: Ana was here moments ago; nobody knows fbNobody.
  EXPECT_EQ(Flow("rui", "presence", kRui, "--friends 100001,fbNobody").output,
            "100001 online\nfbNobody offline\n");
  // A bot handed out, taken for a match and freed.
  Outcome bot = Flow("lia", "bot", kLia);
  EXPECT_EQ(bot.status, 0) << bot.output;
  EXPECT_TRUE(bot.output.starts_with("bot ")) << bot.output;
  EXPECT_TRUE(bot.output.ends_with("\nbot busy\nbot free\n")) << bot.output;
  // The rank screen: the top players, and the friends by their points.
  EXPECT_EQ(Flow("rui", "ranking", kRui, "--variant seca --friends 100002,100001").output,
            "top Ana 28\nfriend 100001 28\nfriend 100002 0\n");
  // The news post once per device, the update offer, and a picture shared from the server.
  EXPECT_EQ(Flow("rui", "news", kRui).output, "news post 1 shown (24 bytes)\n");
  EXPECT_EQ(Flow("rui", "news", kRui).output, "news post 1 already seen\n");
  EXPECT_EQ(Flow("rui", "update", kRui).output, "update offered\n");
  Outcome upload = Flow("rui", "upload", kRui, "--picture '" + Picture() + "'");
  EXPECT_EQ(upload.status, 0) << upload.output;
  EXPECT_TRUE(upload.output.ends_with("\nfetched 24 bytes, the same\n")) << upload.output;

  // Ana's account on a device without her secret is refused without her token, and says why...
  Outcome refused = Flow("another", "login", "--name Ana --social-id 100001");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("belongs to another device"), std::string::npos) << refused.output;
  // ...and taken with it: the second device logs in to the same player.
  Outcome second = Flow("another", "login", kAna);
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_TRUE(second.output.starts_with("IdPlayer 12\nMoeda 550\n")) << second.output;
}

TEST_F(BackendFlowsTest, AFlowWithoutWhatItNeedsIsRefused) {
  for (const char* arguments : {"--flow challenge --friend fbRui", "--flow challenge --social-id fbAna",
                                "--flow ranking", "--flow presence", "--flow upload --picture /nowhere.png",
                                "--flow result --totals 25", "--flow nowhere"}) {
    Outcome outcome =
        RunTabuleiro("backend --data-dir '" + devices_.Path().string() + "' " + arguments, true);
    EXPECT_EQ(outcome.status, 2) << arguments << ": " << outcome.output;
  }
}

}  // namespace
}  // namespace tabuleiro::tests
