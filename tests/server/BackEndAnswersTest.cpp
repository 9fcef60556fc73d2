// Every request of the back end, answered in the plain-text forms the game reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/server/BackEndFixture.h"

namespace tabuleiro::tests {
namespace {

// The device a request comes from; kNobody sends no secret at all.
enum class Who { kA, kB, kC, kNobody };

// One request and the answer expected to it. As the answer is a regular expression, a literal plus
// sign, which ends the entries of several lists, has to be written as \\+.
struct Step {
  const char* target;  // below "/Zuvani/nuvi/"
  Fields fields;
  Who who;
  const char* answer;  // a regular expression the whole answer matches
};

// Runs its tests once per database engine, each starting with three registered players: Ana is
// player 11 with social id 1001, Beto is 12 with 1002, and Caia is 13, known by her device id. The
// steps use these numbers directly, so the order of registration in SetUp matters.
class BackEndAnswersTest : public BackEndFixture, public ::testing::WithParamInterface<Engine> {
 protected:
  void SetUp() override {
    Open(GetParam());
    // A skip inside Open leaves only Open. Without this check the registrations would run with no
    // back end behind them.
    if (IsSkipped()) return;
    a = RegisterUser("Ana", "1001");
    b = RegisterUser("Beto", "1002");
    c = RegisterAnonim("5f1c-77aa", "Caia");
  }
  // Returns a reference, so the empty secret for kNobody has to be a static that outlives the
  // call.
  const std::string& SecretOf(Who who) {
    static const std::string none;
    return who == Who::kA ? a.secret : who == Who::kB ? b.secret : who == Who::kC ? c.secret : none;
  }
  // Posts the steps in order against one database, so a step sees what the earlier ones changed.
  // Failures are reported without stopping, which means one wrong step can make later ones fail
  // too.
  void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      server::WebAnswer answer = Post(step.target, step.fields, SecretOf(step.who));
      EXPECT_EQ(answer.status, 200) << step.target << ": " << answer.body;
      // regex_match needs the whole body to fit, so anything before or after the expected text
      // fails the step.
      EXPECT_TRUE(std::regex_match(answer.body, std::regex(step.answer)))
          << step.target << " answered '" << answer.body << "', expected /" << step.answer << "/";
    }
  }
  Device a, b, c;
};

// The ten bots hold ids 1 to 10, so the first player gets 11. A social player is answered with id
// and coins, as in 11_500; an anonymous one has the device id in front and the name behind.
TEST_P(BackEndAnswersTest, RegistrationAnswersIdAndCoinsAndIssuesASecret) {
  // The ten bot opponents come first.
  EXPECT_EQ(a.answer, "11_500");
  EXPECT_EQ(b.answer, "12_500");
  EXPECT_EQ(c.answer, "5f1c-77aa_13_500_Caia");
  EXPECT_EQ(a.secret.size(), 64u);
  EXPECT_NE(a.secret, b.secret);
  // Logging in again from the same device keeps the player and issues no new secret.
  Device again = RegisterUser("Ana", "1001", a.secret);
  EXPECT_EQ(again.answer, "11_500");
  // RegisterUser hands back the secret it was given unless the answer carries another, so equality
  // here shows that no different one was issued.
  EXPECT_EQ(again.secret, a.secret);
  EXPECT_EQ(RegisterAnonim("5f1c-77aa", "Caia", c.secret).answer, "5f1c-77aa_13_500_Caia");
  // A device's secret is kept only as a hash.
  EXPECT_EQ(Snapshot().find(a.secret), std::string::npos);
}

// Follows one player's record and coins. The record does not exist until it is inserted, then
// reads 0_1_0_0_0 and ends as 32_4_1_0_0: 32 points, level 4, one win. The coins go 500, 450, 550,
// 530, 550.
TEST_P(BackEndAnswersTest, RecordsCoinsAndGamesPlayed) {
  // The level step sends 3 and the record still reads 4, one more than the three thresholds
  // passed. In the GetLevels answer 4-1-1-, both Beto, who has no record, and the unknown id 9999
  // count as level 1. The ranking answers in the order of the ids asked for, not by points:
  // 1002_1001_ gives 0_32_. The lists also differ in their separators, a hyphen for levels and an
  // underscore for the ranking.
  Run({
      {"Registar.php?functionName=GetPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "1"}},
       Who::kA,
       "unsuccessful"},
      {"Registar.php?functionName=InserirPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "1"}},
       Who::kA,
       "ok"},
      {"Registar.php?functionName=GetPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "1"}},
       Who::kA,
       "0_1_0_0_0"},
      {"Registar.php?functionName=UpdateMoeda", {{"player", "11"}, {"valor", "-50"}}, Who::kA, "450"},
      {"Registar.php?functionName=SetPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "1"}, {"valor", "32"}, {"campo", "pontos"}, {"adversario", "12"}},
       Who::kA,
       "ok"},
      {"Registar.php?functionName=SetPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "1"}, {"valor", "1"}, {"campo", "vitoria"}, {"adversario", "12"}},
       Who::kA,
       "ok"},
      // 32 points pass the thresholds 12, 18 and 27: level 4.
      {"Registar.php?functionName=SetPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "1"}, {"valor", "3"}, {"campo", "level"}, {"adversario", "12"}},
       Who::kA,
       "ok"},
      {"Registar.php?functionName=UpdateMoeda", {{"player", "11"}, {"valor", "100"}}, Who::kA, "550"},
      {"Registar.php?functionName=UpdateMoeda", {{"player", "11"}, {"valor", "-20"}}, Who::kA, "530"},
      {"Registar.php?functionName=UpdateMoeda", {{"player", "11"}, {"valor", "20"}}, Who::kA, "550"},
      {"Registar.php?functionName=GetPlayerModalidade",
       {{"player", "11"}, {"tipojogo", "1"}},
       Who::kA,
       "32_4_1_0_0"},
      {"Registar.php?functionName=OneMoreGamePlayed",
       {{"modalidade", "1"}, {"jogocompleto", "1"}, {"tipo", "0"}},
       Who::kNobody,
       "1"},
      {"Registar.php?functionName=GetLevels",
       {{"idPlayers", "1001-1002-9999-"}, {"tipojogo", "1"}},
       Who::kC,
       "4-1-1-"},
      {"ranking.php?functionName=GetRankingModalidade",
       {{"idPlayers", "1002_1001_"}, {"tipojogo", "1"}},
       Who::kC,
       "0_32_"},
      {"ranking.php?functionName=GetTopRunModalidade",
       {{"tipojogo", "1"}, {"country", ""}},
       Who::kNobody,
       "1001_32_Ana\\+"},
  });
  EXPECT_EQ(Count("SELECT COUNT(*) FROM coin_changes WHERE player_id = 11"),
            5);  // the start and four changes
}

// Takes one challenge from sending through acceptance to play, then a second one to its refusal.
// Some requests name a player by the id in the game, 11 or 12, and others by the social id, 1001
// or 1002, so the two forms can't be swapped between steps.
TEST_P(BackEndAnswersTest, ChallengesFromSendingToPlaying) {
  // Until Beto accepts, the challenge shows for him and not for Ana, the sender. Accepting
  // reverses that: his GetDesafio is null and her GetDesafioVisto names the room. VistoPorAmbos
  // clears her notice, yet Jogar still answers with the room. In GetDesafioVisto the second field
  // is 2 for the accepted challenge and 1 for the refused one, which has 0 in place of a room.
  Run({
      {"desafiar.php?functionName=InserirDesafio",
       {{"player", "11"}, {"aposta", "50"}, {"gmode", "1"}, {"guest", "1002"}},
       Who::kA,
       "12"},
      {"desafiar.php?functionName=GetDesafio", {{"player", "12"}}, Who::kB, "1001_1_50_Ana\\+"},
      {"desafiar.php?functionName=GetDesafio", {{"player", "11"}}, Who::kA, "null"},
      {"desafiar.php?functionName=GetDesafioVisto", {{"player", "1001"}}, Who::kA, "null"},
      {"desafiar.php?functionName=AcceptDesafio",
       {{"player", "1001"}, {"guestfb", "1002"}},
       Who::kB,
       "1001_1_desafio[0-9a-f]+\\+"},
      {"desafiar.php?functionName=GetDesafio", {{"player", "12"}}, Who::kB, "null"},
      {"desafiar.php?functionName=GetDesafioVisto",
       {{"player", "1001"}},
       Who::kA,
       "1002_2_desafio[0-9a-f]+_30_1\\+"},
      {"desafiar.php?functionName=VistoPorAmbos", {{"player", "1001"}, {"guest", "1002"}}, Who::kA, "ok"},
      {"desafiar.php?functionName=GetDesafioVisto", {{"player", "1001"}}, Who::kA, "null"},
      {"desafiar.php?functionName=Jogar",
       {{"player", "1001"}, {"guest", "1002"}},
       Who::kA,
       "1002_1_desafio[0-9a-f]+\\+"},
      // A second challenge, refused.
      {"desafiar.php?functionName=InserirDesafio",
       {{"player", "11"}, {"aposta", "10"}, {"gmode", "0"}, {"guest", "1002"}},
       Who::kA,
       "12"},
      {"desafiar.php?functionName=RejectDesafio",
       {{"player", "1001"}, {"guest", "1002"}},
       Who::kB,
       "refused"},
      {"desafiar.php?functionName=GetDesafioVisto", {{"player", "1001"}}, Who::kA, "1002_1_0_30_0\\+"},
      {"desafiar.php?functionName=InserirMatchRandom",
       {{"modalidade", "1"}, {"player", "11"}, {"adversario", "12"}, {"aposta", "50"}},
       Who::kA,
       "ok"},
  });
  // The room both devices meet in is the same.
  auto t = database->Begin();
  // The patterns above check only the form of a room's name. This counts the rooms stored for
  // accepted challenges: two would mean the devices were sent apart, and none would give 0.
  EXPECT_EQ(t->Query("SELECT COUNT(DISTINCT room) FROM challenges WHERE status = 2").at(0).Int(0), 1);
}

// An unanswered challenge disappears from the guest's list and can't be accepted any more once its
// time is over.
TEST_P(BackEndAnswersTest, ChallengesNobodyAnsweredExpire) {
  Run({{"desafiar.php?functionName=InserirDesafio",
        {{"player", "11"}, {"aposta", "5"}, {"gmode", "2"}, {"guest", "1002"}},
        Who::kA,
        "12"}});
  // The back end reads its clock from now, so adding to it lets time pass without waiting.
  now += 91;
  Run({{"desafiar.php?functionName=GetDesafio", {{"player", "12"}}, Who::kB, "null"}});
  // Posted directly because Run insists on status 200.
  EXPECT_EQ(
      Post("desafiar.php?functionName=AcceptDesafio", {{"player", "1001"}, {"guestfb", "1002"}}, b.secret)
          .status,
      404);
}

// PutOnline answers mudou when the state changes and igual when it is repeated. GetPlayersState
// gives one state per id asked for, so 6_0_ is Ana in state 6 and Beto, who has reported nothing,
// at 0. Of the three friends' ids 1002, 77 and 1001, the unknown 77 isn't counted, which leaves 2.
TEST_P(BackEndAnswersTest, PresenceAndFriendsState) {
  Run({
      {"Registar.php?functionName=OnlineNow", {{"id_player", "13"}}, Who::kC, "ok"},
      {"Registar.php?functionName=PutOnline", {{"player", "11"}, {"state", "6"}}, Who::kA, "mudou"},
      {"Registar.php?functionName=PutOnline", {{"player", "11"}, {"state", "6"}}, Who::kA, "igual"},
      {"Registar.php?functionName=GetPlayersState", {{"idPlayers", "1001-1002-"}}, Who::kC, "6_0_"},
      {"Registar.php?functionName=AttemptMultiplayerGame",
       {{"random", "1"}, {"modalidade", "1"}},
       Who::kA,
       "ok"},
      // The friends' ids of a social sign-in: those who play here are counted.
      {"Registar.php?functionName=NotificarTodosAmigos", {{"idfb", "1002_77_1001"}}, Who::kA, "2"},
      {"Registar.php?functionName=NotificarTodosAmigos", {{"idfb", "77"}}, Who::kB, "0"},
  });
  // An anonymous player's device has no social sign-in to send them for.
  EXPECT_EQ(Post("Registar.php?functionName=NotificarTodosAmigos", {{"idfb", "1002"}}, c.secret).status, 403);
  EXPECT_EQ(Get("/Zuvani/nuvi/Registar.php?functionName=GetRandomsOnline").body, "2");
  // After 31 on the clock without a report Ana's state has lapsed: it reads 0, and sending the
  // same 6 again counts as a change.
  now += 31;
  Run({{"Registar.php?functionName=GetPlayersState", {{"idPlayers", "1001-"}}, Who::kC, "0_"},
       {"Registar.php?functionName=PutOnline", {{"player", "11"}, {"state", "6"}}, Who::kA, "mudou"}});
}

// Bot selection passes over a busy bot: with bot 1 marked busy the same question yields bot 2, and
// once it is free, bot 1 again.
TEST_P(BackEndAnswersTest, BotsAndLearningRecords) {
  Run({
      {"AILearner.php?functionName=Register_Bot", {{"idplayer", "11"}}, Who::kA, "registered 11"},
      // A player of level 1 meets the first level-1 bot.
      {"AILearner.php?functionName=GetBotData",
       {{"idPlayer", "11"}, {"tipoJogo", "1"}},
       Who::kA,
       "1_1_nulo_Amilcar"},
      {"AILearner.php?functionName=SetBotBusy", {{"idPlayer", "1"}, {"jogando", "1"}}, Who::kA, "busy"},
      {"AILearner.php?functionName=GetBotData",
       {{"idPlayer", "11"}, {"tipoJogo", "1"}},
       Who::kA,
       "2_1_nulo_Bia"},
      {"AILearner.php?functionName=SetBotBusy", {{"idPlayer", "1"}, {"jogando", "0"}}, Who::kA, "free"},
      {"AILearner.php?functionName=GetBotData",
       {{"idPlayer", "11"}, {"tipoJogo", "1"}},
       Who::kA,
       "1_1_nulo_Amilcar"},
      {"AILearner.php?functionName=insert_heuristica",
       {{"boardstate", "4_4_4_4_4_4_4_4_4_4_4_4_"}, {"value", "7"}, {"total_seeds", "48"}},
       Who::kNobody,
       "ok"},
      {"AILearner.php?functionName=insert_heuristica",
       {{"boardstate", "4_4_4_4_4_4_4_4_4_4_4_4_"}, {"value", "-3"}, {"total_seeds", "48"}},
       Who::kNobody,
       "ok"},
  });
  // Two reports of the same board leave the later value, -3, and not a sum of 4 or a mean of 2,
  // while the report count goes up to 2.
  EXPECT_EQ(Count("SELECT value FROM learned_positions"), -3);
  EXPECT_EQ(Count("SELECT reports FROM learned_positions"), 2);
  EXPECT_EQ(Get("/Zuvani/nuvi/AILearner.php?functionName=internet_check").body, "ok");
  EXPECT_EQ(Get("/Zuvani/nuvi/AILearner.php?functionName=Insert_BotsonModalidade").body, "10");
}

// The news picture is looked up when it is asked for: the same request gives 404 before the file
// exists and the picture afterwards, with no new back end in between.
TEST_P(BackEndAnswersTest, UpdateCheckNewsAndAddress) {
  Run({{"Registar.php?functionName=UpdateAvailable", {{"versao", "5"}}, Who::kNobody, "5"}});
  EXPECT_EQ(Get("/Zuvani/GetUrl").body, "your");
  EXPECT_EQ(Get("/Zuvani/nuvi/Registar.php?functionName=GetImage").status, 404);
  std::filesystem::create_directories(dir / "news");
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // request below. Binary mode keeps the line endings inside the signature unchanged.
  std::ofstream(dir / "news" / "post.png", std::ios::binary) << "\x89PNG\r\n\x1a\nnews";
  server::WebAnswer news = Get("/Zuvani/nuvi/Registar.php?functionName=GetImage");
  EXPECT_EQ(news.status, 200);
  EXPECT_EQ(news.contentType, "image/png");
  EXPECT_EQ(news.body, "\x89PNG\r\n\x1a\nnews");
}

// LoginBDFB answers 1 and then 2, and AnotherLogged, sent with 1, turns from 0 to 1 once the
// second login has taken place. AmigosNuvi answers nao while a challenge has not been accepted and
// sim afterwards, even with the two ids the other way round.
TEST_P(BackEndAnswersTest, OneDeviceAtATimeChatPacksAndFriendsMatches) {
  EXPECT_EQ(Get("/Zuvani/nuvi/Registar.php?GetInfoChat").body, "0-100-1+1-150-1+2-200-1+3-50-2+4-300-1+");
  // Chat requests carry a bare name in the query, without functionName=. Buying pack 2 a second
  // time must not charge again, and the accepted challenge's stake of 5 isn't taken here either:
  // the check below finds 300 coins, exactly 500 less one payment of 200.
  Run({
      {"Registar.php?functionName=LoginBDFB", {{"id_player", "11"}, {"device", "6"}}, Who::kA, "1"},
      {"Registar.php?functionName=AnotherLogged", {{"id_player", "11"}, {"device", "1"}}, Who::kA, "0"},
      {"Registar.php?functionName=LoginBDFB", {{"id_player", "11"}, {"device", "6"}}, Who::kA, "2"},
      {"Registar.php?functionName=AnotherLogged", {{"id_player", "11"}, {"device", "1"}}, Who::kA, "1"},
      {"Registar.php?RegisterChatBuy", {{"idPlayer", "11"}, {"idChat", "2"}}, Who::kA, "bought"},
      {"Registar.php?RegisterChatBuy", {{"idPlayer", "11"}, {"idChat", "3"}}, Who::kA, "bought"},
      {"Registar.php?RegisterChatBuy", {{"idPlayer", "11"}, {"idChat", "2"}}, Who::kA, "already bought"},
      {"Registar.php?GetChatBuyPlayer", {{"idPlayer", "11"}}, Who::kA, "2-3-"},
      {"Registar.php?functionName=AmigosNuvi", {{"id_player1", "11"}, {"id_player2", "12"}}, Who::kA, "nao"},
      {"desafiar.php?functionName=InserirDesafio",
       {{"player", "11"}, {"aposta", "5"}, {"gmode", "2"}, {"guest", "1002"}},
       Who::kA,
       "12"},
      {"desafiar.php?functionName=AcceptDesafio",
       {{"player", "1001"}, {"guestfb", "1002"}},
       Who::kB,
       "1001_2_desafio[0-9a-f]+\\+"},
      {"Registar.php?functionName=AmigosNuvi", {{"id_player1", "12"}, {"id_player2", "11"}}, Who::kB, "sim"},
  });
  // The coin pack cost 200 of the 500 coins; the seed pack cost no coins.
  EXPECT_EQ(RegisterUser("Ana", "1001", a.secret).answer, "11_300");
}

// Builds a form upload by hand, a text field followed by the file. The boundary in the header has
// to match the one in the body, where two hyphens precede it and two more close the last part, and
// the bytes themselves must not contain it. The field name is a parameter so that a file can be
// sent under another one.
server::WebRequest UploadRequest(const std::string& bytes, const std::string& fileField = "theFile") {
  server::WebRequest request;
  request.method = "POST";
  request.path = "/Zuvani/nuvi/upload.php";
  request.headers.emplace_back("content-type", "multipart/form-data; boundary=XyZ");
  request.body =
      "--XyZ\r\nContent-Disposition: form-data; name=\"frameCount\"\r\n\r\n120\r\n--XyZ\r\n"
      "Content-Disposition: form-data; name=\"" +
      fileField + "\"; filename=\"ganhaponto.jpg\"\r\nContent-Type: image/png\r\n\r\n" + bytes +
      "\r\n--XyZ--\r\n";
  return request;
}

// The picture is stored under a name of 32 hex digits, not the file name sent with it, so the
// fetch has to use the answered name. The part declares image/png around JPEG bytes, and the
// picture still comes back as image/jpeg.
TEST_P(BackEndAnswersTest, PictureUploadedAndFetched) {
  const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(1000, 'j');
  server::WebAnswer stored = Send(UploadRequest(jpeg), a.secret);
  ASSERT_EQ(stored.status, 200) << stored.body;
  EXPECT_TRUE(std::regex_match(stored.body, std::regex("[0-9a-f]{32}\\.jpg"))) << stored.body;
  server::WebAnswer fetched = Get("/Zuvani/nuvi/images/" + stored.body);
  EXPECT_EQ(fetched.status, 200);
  EXPECT_EQ(fetched.contentType, "image/jpeg");
  // All 1004 bytes have to come back unchanged, the four of the header included.
  EXPECT_EQ(fetched.body, jpeg);
}

// Every test above runs twice, with the engine's name at the end of its own. The PostgreSQL runs
// are skipped where no cluster can be started.
INSTANTIATE_TEST_SUITE_P(Engines, BackEndAnswersTest, ::testing::Values(Engine::kSqlite, Engine::kPostgres),
                         EngineName);

}  // namespace
}  // namespace tabuleiro::tests
