// Malformed, oversized and hostile requests: each refused with an HTTP error, nothing written.
#include <gtest/gtest.h>

#include "server/service/BackEnd.h"
#include "tests/server/BackEndFixture.h"

namespace tabuleiro::tests {
namespace {

// Whose secret a request carries. SecretOf turns the value into the header's text, so a case names
// a caller without knowing a secret that exists only once SetUp has registered the devices.
enum class Who { kA, kB, kNobody, kForged };

// One refused request as a row of data. `target` is what follows "/Zuvani/nuvi/", `fields` become
// the url-encoded body, and `what` appears only in failure messages, to tell which row failed.
struct Hostile {
  const char* what;
  const char* target;
  Fields fields;
  Who who;
  int status;
};

// Runs each test here once per database engine, on a back end that already has two players, a
// record and an open challenge. The tests write the ids 11 and 12 out as literals, so registering
// anyone before Ana and Beto in SetUp would break them.
class BackEndRefusalsTest : public BackEndFixture, public ::testing::WithParamInterface<Engine> {
 protected:
  void SetUp() override {
    Open(GetParam());
    // A skip inside Open returns only from Open. Without this check SetUp would go on to register
    // players on a back end that was never opened.
    if (IsSkipped()) return;
    a = RegisterUser("Ana", "1001");   // player 11
    b = RegisterUser("Beto", "1002");  // player 12
    // Gives player 11 a record in variant 1, so that the case where Beto asks for it is refused
    // over a record that exists, by the caller's secret and not by an absence.
    ASSERT_EQ(Post("Registar.php?functionName=InserirPlayerModalidade", {{"player", "11"}, {"tipojogo", "1"}},
                   a.secret)
                  .status,
              200);
    // Leaves a challenge from Ana to account 1002 waiting. Ana then tries to accept it herself in
    // the table below, which only the guest may do.
    ASSERT_EQ(Post("desafiar.php?functionName=InserirDesafio",
                   {{"player", "11"}, {"aposta", "5"}, {"gmode", "1"}, {"guest", "1002"}}, a.secret)
                  .status,
              200);
  }
  std::string SecretOf(Who who) {
    switch (who) {
      case Who::kA:
        return a.secret;
      case Who::kB:
        return b.secret;
      case Who::kForged:
        // Has the shape of a secret but was made up here, not issued by a registration, so it
        // tests an unknown secret apart from a missing one.
        return std::string(64, 'a');
      default:
        return "";
    }
  }
  Device a, b;
};

TEST_P(BackEndRefusalsTest, HostileRequestsAreRefusedAndWriteNothing) {
  // One byte over the limit. All of it is digits, so its length is what sets it apart from
  // ordinary text.
  const std::string huge(server::BackEnd::kMaxFieldBytes + 1, '7');
  Fields many;
  for (int i = 0; i < 40; ++i) many.emplace_back("f" + std::to_string(i), "1");
  // The statuses follow a pattern: 400 for input that is malformed or out of range, 403 for a
  // secret that does not match the player or account, 404 for a script, function or bot that does
  // not exist, and 409 for a well-formed request that the stored state does not support. For
  // example, a stake of 501 gets 409 because a new player has 500 coins. A new row must leave the
  // database as it was, since the rows share one back end.
  const std::vector<Hostile> cases = {
      {"missing field", "Registar.php?functionName=GetPlayerModalidade", {{"player", "11"}}, Who::kA, 400},
      {"a number that is text",
       "Registar.php?functionName=UpdateMoeda",
       {{"player", "11"}, {"valor", "ten"}},
       Who::kA,
       400},
      {"a variant out of range",
       "Registar.php?functionName=InserirPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "7"}},
       Who::kA,
       400},
      {"another player's coins",
       "Registar.php?functionName=UpdateMoeda",
       {{"player", "12"}, {"valor", "-5"}},
       Who::kA,
       403},
      {"another player's record",
       "Registar.php?functionName=GetPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "1"}},
       Who::kB,
       403},
      {"another player's challenges",
       "desafiar.php?functionName=GetDesafio",
       {{"player", "12"}},
       Who::kA,
       403},
      {"accepting for another player",
       "desafiar.php?functionName=AcceptDesafio",
       {{"player", "1001"}, {"guestfb", "1002"}},
       Who::kA,
       403},
      {"no secret",
       "Registar.php?functionName=UpdateMoeda",
       {{"player", "11"}, {"valor", "-5"}},
       Who::kNobody,
       403},
      {"a forged secret", "Registar.php?functionName=OnlineNow", {{"id_player", "11"}}, Who::kForged, 403},
      {"another device takes an account",
       "Registar.php?functionName=RegisterUser",
       {{"nome", "Eve"}, {"playerfb", "1001"}},
       Who::kNobody,
       403},
      {"a forged secret takes an account",
       "Registar.php?functionName=RegisterUser",
       {{"nome", "Eve"}, {"playerfb", "1001"}},
       Who::kForged,
       403},
      {"SQL as an id",
       "Registar.php?functionName=RegisterUser",
       {{"nome", "Eve"}, {"playerfb", "1' OR '1'='1"}},
       Who::kNobody,
       400},
      {"SQL as a field name",
       "Registar.php?functionName=SetPlayerModalidade",
       {{"player", "11"},
        {"tipojogo", "1"},
        {"valor", "1"},
        {"campo", "points = 9999, level"},
        {"adversario", "0"}},
       Who::kA,
       400},
      {"coins no match pays",
       "Registar.php?functionName=UpdateMoeda",
       {{"player", "11"}, {"valor", "1000"}},
       Who::kA,
       409},
      {"a stake above the balance",
       "Registar.php?functionName=UpdateMoeda",
       {{"player", "11"}, {"valor", "-501"}},
       Who::kA,
       409},
      {"more points than a win",
       "Registar.php?functionName=SetPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "1"}, {"valor", "65"}, {"campo", "pontos"}, {"adversario", "0"}},
       Who::kA,
       400},
      {"two wins at once",
       "Registar.php?functionName=SetPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "1"}, {"valor", "2"}, {"campo", "vitoria"}, {"adversario", "0"}},
       Who::kA,
       409},
      {"a level the points do not reach",
       "Registar.php?functionName=SetPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "1"}, {"valor", "1"}, {"campo", "level"}, {"adversario", "0"}},
       Who::kA,
       409},
      {"a field too long",
       "AILearner.php?functionName=insert_heuristica",
       {{"boardstate", huge}, {"value", "1"}, {"total_seeds", "48"}},
       Who::kNobody,
       400},
      {"too many fields", "Registar.php?functionName=OneMoreGamePlayed", many, Who::kNobody, 400},
      {"a position that is not one",
       "AILearner.php?functionName=insert_heuristica",
       {{"boardstate", "4_4_4_4_4_4_4_4_4_4_4_40_"}, {"value", "1"}, {"total_seeds", "48"}},
       Who::kNobody,
       400},
      {"a person made busy as a bot",
       "AILearner.php?functionName=SetBotBusy",
       {{"idPlayer", "12"}, {"jogando", "1"}},
       Who::kA,
       404},
      {"a name that is not UTF-8",
       "Registar.php?functionName=RegisterUser",
       {{"nome", "Ana\xff\xfe"}, {"playerfb", "3003"}},
       Who::kNobody,
       400},
      {"a control character in a name",
       "Registar.php?&functionName=RegisterAnonim",
       {{"deviceid", "d77"}, {"Nome", "A\nB"}, {"versao", "1"}},
       Who::kNobody,
       400},
      {"an unknown request", "Registar.php?functionName=DropEverything", {}, Who::kA, 404},
      {"an unknown script", "admin.php?functionName=RegisterUser", {}, Who::kA, 404},
  };
  for (const Hostile& hostile : cases) {
    // Taken afresh for each row, so a stray write is blamed on the request that made it and not on
    // those after it.
    const std::string before = Snapshot();
    server::WebAnswer answer = Post(hostile.target, hostile.fields, SecretOf(hostile.who));
    // EXPECT and not ASSERT, so one wrong status does not hide the results of the remaining rows.
    EXPECT_EQ(answer.status, hostile.status) << hostile.what << ": " << answer.body;
    EXPECT_EQ(Snapshot(), before) << hostile.what << " wrote something";
  }
}

// Covers bodies that Post cannot make, because it always encodes a list of fields properly. The
// requests are built by hand and go in through Send.
TEST_P(BackEndRefusalsTest, BrokenBodiesAndUploadsAreRefused) {
  // Splits the target at the first '?' into path and query, as a web server would. Without a '?'
  // the find gives npos, so substr keeps the whole target as the path and the query stays empty.
  auto request = [](const std::string& target, std::string type, std::string body) {
    server::WebRequest r;
    r.method = "POST";
    r.path = target.substr(0, target.find('?'));
    if (target.find('?') != std::string::npos) r.query = target.substr(target.find('?') + 1);
    r.headers.emplace_back("content-type", std::move(type));
    r.body = std::move(body);
    return r;
  };
  // Wraps the bytes as the file part of a well-formed multipart body, after a frameCount of 1. The
  // envelope is correct, so a refusal is about the bytes, their size or the caller. The "b" of the
  // content type and the "--b" lines must stay the same.
  auto upload = [&](const std::string& bytes) {
    return request("/Zuvani/nuvi/upload.php", "multipart/form-data; boundary=b",
                   "--b\r\nContent-Disposition: form-data; name=\"frameCount\"\r\n\r\n1\r\n--b\r\n"
                   "Content-Disposition: form-data; name=\"theFile\"; filename=\"x.jpg\"\r\n\r\n" +
                       bytes + "\r\n--b--\r\n");
  };
  struct Case {
    const char* what;
    server::WebRequest request;
    std::string secret;
    int status;
  };
  // The opening bytes of a JPEG. With them the size and missing-device cases get past the question
  // of type, which would otherwise answer 415 as it does for the script.
  const std::string jpeg("\xff\xd8\xff\xe0", 4);
  std::vector<Case> cases = {
      {"a broken escape",
       request("/Zuvani/nuvi/Registar.php?functionName=OnlineNow", "application/x-www-form-urlencoded",
               "player=%zz"),
       a.secret, 400},
      {"a body of another type",
       request("/Zuvani/nuvi/Registar.php?functionName=OnlineNow", "application/json", "{\"player\":11}"),
       a.secret, 400},
      {"a script as a picture", upload("#!/bin/sh\nrm -rf /\n"), a.secret, 415},
      {"a picture too large", upload(jpeg + std::string(2 * 1024 * 1024, 'x')), a.secret, 413},
      {"a picture from no device", upload(jpeg), "", 403},
      {"a body of thousands of fields",
       request("/Zuvani/nuvi/Registar.php?functionName=OnlineNow", "application/x-www-form-urlencoded",
               [] {
                 std::string body;
                 // Four bytes each time, so 400,000 bytes of tiny fields: the count of fields is
                 // extreme while each one is short.
                 for (int i = 0; i < 100000; ++i) body += "a=1&";
                 return body;
               }()),
       a.secret, 400},
      {"a cut multipart body",
       request("/Zuvani/nuvi/upload.php", "multipart/form-data; boundary=b", "--b\r\nxx"), a.secret, 400},
  };
  for (Case& c : cases) {
    const std::string before = Snapshot();
    server::WebAnswer answer = Send(c.request, c.secret);
    EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
    EXPECT_EQ(Snapshot(), before) << c.what << " wrote something";
  }
  // Snapshot sees only database rows, so the picture folder is checked apart. It may be absent or
  // empty. The exists test must come first, because is_empty throws on a path that is not there.
  EXPECT_FALSE(std::filesystem::exists(dir / "images") && !std::filesystem::is_empty(dir / "images"));
}

TEST_P(BackEndRefusalsTest, PicturePathsOutsideTheFolderAreNotServed) {
  // Four ways to ask for something other than a picture: climbing out with "..", the same dots
  // percent-encoded, a database name inside the folder, and the folder itself. Under SQLite the
  // first two point at a file that does exist, beside the folder.
  for (const char* path : {"/Zuvani/nuvi/images/../backend.db", "/Zuvani/nuvi/images/%2e%2e/backend.db",
                           "/Zuvani/nuvi/images/backend.db", "/Zuvani/nuvi/images/"}) {
    EXPECT_EQ(Get(path).status, 404) << path;
  }
}

TEST_P(BackEndRefusalsTest, NamesAreStoredAsTextAndKeepTheAnswersReadable) {
  // The answer reads device, player id, coins, name. Ana and Beto hold 11 and 12, so this player
  // is 13, and the quote and semicolon come back unchanged.
  Device eve = RegisterAnonim("dev9", "x'); DROP TABLE players;--");
  EXPECT_EQ(eve.answer, "dev9_13_500_x'); DROP TABLE players;--");
  // The separators of the answers cannot come from a name.
  Device sep = RegisterAnonim("dev10", "a_b+c");
  // '_' parts the fields of an answer and '+' ends a record in lists, so both become spaces:
  // "a_b+c" is answered as "a b c".
  EXPECT_EQ(sep.answer, "dev10_14_500_a b c");
  // Ana, Beto and the two registered here. The count also shows that the players table survived
  // the first name.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM players WHERE is_bot = 0"), 4);
}

TEST_P(BackEndRefusalsTest, AVideoRewardIsPaidOnlyOnceForEachVideoTheAdsServiceSawWatched) {
  const Fields reward = {{"player", "11"}, {"valor", "100"}};
  // The game's word alone pays nothing.
  const std::string before = Snapshot();
  EXPECT_EQ(Post("Registar.php?functionName=UpdateMoeda", reward, a.secret).status, 409);
  // Nor does a report the ads service did not sign, or signed for another player or video.
  EXPECT_EQ(ReportWatchedVideo(11, "view1", "guessed-key").status, 403);
  // One comparison covers both refusals above: neither the unbacked claim nor the badly signed
  // report left a row.
  EXPECT_EQ(Snapshot(), before);
  ASSERT_EQ(ReportWatchedVideo(11, "view1").status, 200);
  ASSERT_EQ(ReportWatchedVideo(11, "view1").status, 200);  // told twice, paid once
  // Beto's secret cannot claim Ana's reward, and the refusal must not use the report up, since the
  // next line still gets paid for it: 500 + 100 = 600.
  EXPECT_EQ(Post("Registar.php?functionName=UpdateMoeda", reward, b.secret).status, 403);
  EXPECT_EQ(Post("Registar.php?functionName=UpdateMoeda", reward, a.secret).body, "600");
  // Shows that the repeated report of view1 added no second reward to claim.
  EXPECT_EQ(Post("Registar.php?functionName=UpdateMoeda", reward, a.secret).status, 409);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM coin_changes WHERE reason = 'video'"), 1);
}

TEST_P(BackEndRefusalsTest, VideoRewardsAreLimitedPerDay) {
  // Two more videos than the day's limit of 20 pays, so the refusal of the 21st claim comes from
  // the limit and not from a lack of watched videos.
  for (int i = 0; i < 22; ++i) ASSERT_EQ(ReportWatchedVideo(11, "view" + std::to_string(i)).status, 200);
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(
        Post("Registar.php?functionName=UpdateMoeda", {{"player", "11"}, {"valor", "100"}}, a.secret).status,
        200);
  }
  EXPECT_EQ(
      Post("Registar.php?functionName=UpdateMoeda", {{"player", "11"}, {"valor", "100"}}, a.secret).status,
      409);
  // A day later the day's limit is over, and so is the time to claim the videos left unpaid.
  now += 24 * 60 * 60;
  // The new day has its full allowance, so this 409 can only mean that the two leftover reports
  // have expired.
  EXPECT_EQ(
      Post("Registar.php?functionName=UpdateMoeda", {{"player", "11"}, {"valor", "100"}}, a.secret).status,
      409);
  ASSERT_EQ(ReportWatchedVideo(11, "viewNextDay").status, 200);
  // 500 to start with, 20 rewards of 100 on the first day and one on the second: 500 + 2000 + 100
  // = 2600.
  EXPECT_EQ(
      Post("Registar.php?functionName=UpdateMoeda", {{"player", "11"}, {"valor", "100"}}, a.secret).body,
      "2600");
}

// A stake of 30 would normally let its winner collect 60. Seven hours later the same claim is
// refused, so an old stake cannot back a payment.
TEST_P(BackEndRefusalsTest, AStakeLeftOpenTooLongPaysNothing) {
  ASSERT_EQ(
      Post("Registar.php?functionName=UpdateMoeda", {{"player", "11"}, {"valor", "-30"}}, a.secret).body,
      "470");
  now += 7 * 60 * 60;
  EXPECT_EQ(
      Post("Registar.php?functionName=UpdateMoeda", {{"player", "11"}, {"valor", "60"}}, a.secret).status,
      409);
}

INSTANTIATE_TEST_SUITE_P(Engines, BackEndRefusalsTest, ::testing::Values(Engine::kSqlite, Engine::kPostgres),
                         EngineName);

}  // namespace
}  // namespace tabuleiro::tests
