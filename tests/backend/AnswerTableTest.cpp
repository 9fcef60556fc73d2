// Each request's answer as the client reads it, from the forms the back end answers in.

#include <gtest/gtest.h>

#include <optional>

#include "backend/AnswerText.h"
#include "backend/NewPostManager.h"
#include "backend/Ranking.h"
#include "core/PreferenceKeys.h"
#include "tests/backend/ScriptedBackend.h"

namespace tabuleiro {
namespace {

// Stores player 17 for the whole table of requests, so those that send a player id carry "17". A
// test scripts an answer under the request's name, runs the routine, then reads the preferences,
// the hooks' results and the requests sent.
class AnswerTableTest : public tests::ScriptedBackend {
 protected:
  void SetUp() override {
    ScriptedBackend::SetUp();
    Load();
    preferences.SetInt(keys::kIdPlayer, 17);
  }
  // Runs one routine of the QueryManager to its end.
  void Run(engine::Routine routine) {
    // The routine gets a fixed name so that its end can be polled. Ten frames are the limit: a
    // routine that never ends fails the check below instead of hanging the test.
    query->StartRoutine(std::move(routine), "case");
    for (int frame = 0; frame < 10 && query->IsRunning("case"); ++frame) Frames(1);
    EXPECT_FALSE(query->IsRunning("case"));
  }
  // Gives nullopt for an absent key, so that a stored 0 and nothing stored stay apart in the
  // expectations.
  std::optional<int> Int(const std::string& key) const {
    return preferences.HasKey(key) ? std::optional<int>(preferences.GetInt(key)) : std::nullopt;
  }
};

TEST(AnswerText, SplitsTrimsAndReadsWholeNumbers) {
  // A trailing separator yields a last empty piece, and an empty text yields one empty piece, not
  // an empty list. The friends' levels and states below arrive with that extra "".
  EXPECT_EQ(answer::Split("a_b_", '_'), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(answer::Split("", '+'), (std::vector<std::string>{""}));
  EXPECT_EQ(answer::Trim(" \r\n17_250\n"), "17_250");
  // The whole text must be a number: one sign and surrounding blanks are accepted, while a
  // fraction, trailing letters, a doubled sign or a value too large for int, such as 99999999999,
  // give nullopt.
  const struct {
    const char* text;
    std::optional<int> value;
  } numbers[] = {{"40", 40},
                 {"-7", -7},
                 {" 12 ", 12},
                 {"+3", 3},
                 {"", std::nullopt},
                 {"x", std::nullopt},
                 {"1.5", std::nullopt},
                 {"12a", std::nullopt},
                 {"99999999999", std::nullopt},
                 {"++3", std::nullopt},
                 {"-", std::nullopt}};
  for (const auto& c : numbers) EXPECT_EQ(answer::ToInt(c.text), c.value) << c.text;
  // Both results fit dropping the first four characters: "HTTP 500" keeps its space and number,
  // and the shorter "abc" leaves nothing.
  EXPECT_EQ(answer::ErrorTail("HTTP 500"), " 500");
  EXPECT_EQ(answer::ErrorTail("abc"), "");
}

TEST_F(AnswerTableTest, GameModeRecords) {
  struct Case {
    const char* answer;
    int variant;
    // points, level, wins, draws, losses, "tipoJogo" + m; nullopt where nothing is stored
    std::optional<int> stored[6];
    // Whether the managerProfile hook is called, once, after the answer.
    bool profile;
  };
  // Fields are stored from left to right up to the first that is missing or no number:
  // "40_3_x_1_2" keeps 40 points and level 3 but not the 1 and 2 after the x. "unsuccessful"
  // writes a starting record with level 1, and it alone sets "tipoJogo" + m.
  const Case cases[] = {
      {"unsuccessful", 2, {0, 1, 0, 0, 0, 0}, true},
      {"40_3_5_1_2", 1, {40, 3, 5, 1, 2, std::nullopt}, true},
      {"40_3_x_1_2", 0, {40, 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, false},
      {"40_3", 0, {40, 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, false},
      {"", 1, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, false},
  };
  const std::string_view words[] = {keys::kPontos, keys::kLevel,   keys::kVitoria,
                                    keys::kEmpate, keys::kDerrota, keys::kTipoJogo};
  int profiles = 0;
  query->hooks.managerProfile = [&](int) { ++profiles; };
  for (const Case& c : cases) {
    // Clears the keys of all three variants, so that a value left by an earlier case cannot pass
    // for one stored by this one.
    for (std::string_view word : words)
      for (int m = 0; m < 3; ++m) preferences.DeleteKey(keys::PerVariant(word, m));
    profiles = 0;
    http.Answer("GetPlayerModalidade", c.answer);
    Run(query->GetPlayerModalidade(c.variant));
    for (std::size_t i = 0; i < std::size(words); ++i)
      EXPECT_EQ(Int(keys::PerVariant(words[i], c.variant)), c.stored[i]) << c.answer << " " << words[i];
    EXPECT_EQ(profiles, c.profile ? 1 : 0) << c.answer;
  }
  // The last case ran variant 1, hence "tipojogo" 1.
  EXPECT_EQ(http.Sent().back().fields, (http::FormFields{{"player", "17"}, {"tipojogo", "1"}}));
}

TEST_F(AnswerTableTest, AccountLoginAnswers) {
  // The answer is the player's id and coins joined by "_", with blanks around it ignored. A field
  // that is no number, or is missing, reads back as 0.
  const struct {
    const char* answer;
    int id, coins;
  } cases[] = {{"17_250\n", 17, 250}, {" 8_0 ", 8, 0}, {"x_y", 0, 0}, {"9", 9, 0}};
  for (const auto& c : cases) {
    // A login that went through leaves routines such as the presence loop running; they are
    // stopped before the next answer is scripted.
    query->StopAllRoutines();
    http.Answer("RegisterUser", c.answer);
    Run(query->GetUserData("Ana", "fb"));
    EXPECT_EQ(preferences.GetInt(keys::kIdPlayer), c.id) << c.answer;
    EXPECT_EQ(preferences.GetInt(keys::kMoeda), c.coins) << c.answer;
  }
}

TEST_F(AnswerTableTest, BotOpponents) {
  preferences.SetInt(keys::kTipoJogo, 1);
  // An earlier opponent, whose id and level the answer has to replace.
  preferences.SetInt(keys::kIdAdversario, 5);
  preferences.SetInt(keys::kLevelAdversario, 2);
  // The fields are id, level, social id and name; the name may contain a space.
  http.Answer("GetBotData", "812_4_nulo_Bot Ana");
  Run(query->GetBotData());
  EXPECT_EQ(preferences.GetInt(keys::kIdAdversario), 812);
  EXPECT_EQ(preferences.GetInt(keys::kLevelAdversario), 4);
  EXPECT_EQ(preferences.GetString(keys::kIdFBAdversario), "nulo");
  EXPECT_EQ(preferences.GetString(keys::kNameAdvers), "Bot Ana");
  EXPECT_TRUE(engine.log().Contains("Bot: 812_4_nulo_Bot Ana"));
  EXPECT_EQ(http.Sent().back().fields, (http::FormFields{{"idPlayer", "17"}, {"tipoJogo", "1"}}));
  EXPECT_NE(http.Sent().back().url.find("AILearner.php?functionName=GetBotData"), std::string::npos);

  http.Answer("GetBotData", "");
  Run(query->GetBotData());
  EXPECT_TRUE(engine.log().Contains("NO Player Found "));
  EXPECT_EQ(preferences.GetInt(keys::kIdAdversario), 812);  // only the social id and name are cleared
  EXPECT_EQ(preferences.GetString(keys::kIdFBAdversario), "");
  EXPECT_EQ(preferences.GetString(keys::kNameAdvers), "");

  // Unlike an empty answer, one with unreadable numbers does overwrite the id and level, with 0.
  http.Answer("GetBotData", "x_y_fb_N");
  Run(query->GetBotData());
  EXPECT_EQ(preferences.GetInt(keys::kIdAdversario), 0);
  EXPECT_EQ(preferences.GetInt(keys::kLevelAdversario), 0);

  http.Answer("GetBotData", "gone", 500);
  // The case before left 0 here. Putting 812 back makes it visible that a failed request keeps the
  // opponent, and gives SetBotBusy below an id to send.
  preferences.SetInt(keys::kIdAdversario, 812);
  Run(query->GetBotData());
  EXPECT_TRUE(engine.log().Contains("Text error: HTTP 500"));
  EXPECT_EQ(preferences.GetInt(keys::kIdAdversario), 812);

  http.Answer("SetBotBusy", "free");
  query->CallSetBotBusy();
  Frames(2);
  // "idPlayer" here is the opponent's id, 812, and not the player's own 17.
  EXPECT_EQ(http.Sent().back().fields, (http::FormFields{{"idPlayer", "812"}, {"jogando", "0"}}));
  EXPECT_TRUE(engine.log().Contains("Bot: free"));
}

TEST_F(AnswerTableTest, UpdateCheck) {
  engine::SceneObject& panel = engine.CreateObject("PanelUpdate");
  query->PanelUpdate = &panel;
  preferences.SetInt(keys::kVersaoJogo, 5);
  // Against the stored version 5, a higher number opens the panel and an equal or lower one closes
  // it. An empty or unreadable answer leaves it as it was, which is why the empty one is tried
  // from both states.
  const struct {
    const char* answer;
    bool before, after;
  } cases[] = {{"6", false, true}, {"5", true, false}, {"4", true, false},
               {"", true, true},   {"", false, false}, {"six", true, true}};
  for (const auto& c : cases) {
    panel.SetActive(c.before);
    http.Answer("UpdateAvailable", c.answer);
    Run(query->UpdateAvailable());
    EXPECT_EQ(panel.activeSelf(), c.after) << c.answer;
  }
  EXPECT_EQ(http.Sent().back().fields, (http::FormFields{{"versao", "5"}}));
}

TEST_F(AnswerTableTest, FriendsLevelsOnlyWhileLoggedIn) {
  std::vector<std::string> levels;
  query->hooks.putLevels = [&](const std::vector<std::string>& got) { levels = got; };
  Run(query->GetLevels("a-b-"));
  // Without a socialLoggedIn hook the player counts as not logged in, so the routine ends without
  // sending anything.
  EXPECT_EQ(http.Count("GetLevels"), 0u);
  query->hooks.socialLoggedIn = [] { return true; };
  preferences.SetInt(keys::kTipoJogo, 2);
  http.Answer("GetLevels", "3-1-");
  Run(query->GetLevels("a-b-"));
  EXPECT_EQ(levels, (std::vector<std::string>{"3", "1", ""}));
  EXPECT_EQ(http.Sent().back().fields, (http::FormFields{{"idPlayers", "a-b-"}, {"tipojogo", "2"}}));
}

TEST_F(AnswerTableTest, PictureUploadAndLevelUpShare) {
  std::vector<std::string> shared;
  query->hooks.shareLevelUp = [&](const std::string& image) { shared.push_back(query->PictureUrl(image)); };
  Run(query->Shot());  // headless: nothing to send
  EXPECT_EQ(http.Count("upload.php"), 0u);
  // Plays the screen grab: it writes a file that starts with the PNG signature to the path it is
  // given and reports success. Setting it is what makes Shot() upload.
  engine.screen().capture = [](const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("\x89PNG\r\n\x1a\nrest", file);
    std::fclose(file);
    return true;
  };
  http.Answer("upload.php", "0123abcd.png");
  // Two runs must give two uploads and two shares, so the first leaves nothing behind that blocks
  // the second.
  Run(query->Shot());
  Run(query->Shot());
  const std::vector<tests::SentRequest> sent = http.SentNamed("upload.php");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].method, "UPLOAD");
  EXPECT_EQ(sent[0].fileField, "theFile");
  EXPECT_EQ(sent[0].fileName, "ganhaponto.jpg");
  EXPECT_TRUE(sent[0].fileBytes.starts_with("\x89PNG"));
  EXPECT_EQ(sent[0].fields.size(), 1u);
  EXPECT_EQ(sent[0].fields[0].first, "frameCount");
  EXPECT_EQ(query->image, "0123abcd.png");
  EXPECT_EQ(shared, (std::vector<std::string>(2, std::string(kHost) + "Zuvani/nuvi/images/0123abcd.png")));

  // On a failed upload the image name becomes the tail of the error, "HTTP 415" without its first
  // four characters, and nothing is shared, so the count stays at 2.
  http.Answer("upload.php", "no", 415);
  Run(query->Shot());
  EXPECT_EQ(query->image, " 415");
  EXPECT_EQ(shared.size(), 2u);
}

TEST_F(AnswerTableTest, FriendsRankingOrdersByPoints) {
  auto& ranking = query->object().AddComponent<Ranking>();
  ranking.socialLoggedIn = [] { return true; };
  std::vector<std::vector<std::string>> shown(3);
  ranking.showFriends = [&](int variant, const std::vector<Ranking::Players>& players) {
    for (const auto& p : players) shown[variant].push_back(p.nome + ":" + std::to_string(p.pontos));
  };
  // The component asks for the top lists by itself once added; an empty answer keeps them out of
  // the way of the friends' ranking.
  http.Answer("GetTopRunModalidade", "");
  Frames(2);
  ranking.lista_Players = {{"", 0, "fa", "A"}, {"", 0, "fb", "B"}, {"", 0, "me", "C"}};
  // Points belong to players by position in the list sent: fa gets 10, fb 30 and me 20, which
  // sorts to B, C, A.
  http.Answer("GetRankingModalidade", "10_30_20_");
  ranking.ConcatIdPlayers();
  Frames(10);
  EXPECT_EQ(shown[0], (std::vector<std::string>{"B:30", "C:20", "A:10"}));
  EXPECT_EQ(shown[2].size(), 3u);
  // The same answer serves all three variants. The first leaves fb, me, fa; the second gives those
  // 10, 30 and 20 and leaves me, fa, fb, which is the list the third sends.
  EXPECT_EQ(Ranking::idFriends, "me_fa_fb_");  // each variant sends the order the one before left
  EXPECT_NE(http.SentNamed("GetRankingModalidade")[0].url.find("ranking.php?functionName="),
            std::string::npos);
  EXPECT_EQ(http.SentNamed("GetRankingModalidade")[0].fields,
            (http::FormFields{{"idPlayers", "fa_fb_me_"}, {"tipojogo", "0"}}));

  // An unreadable number counts as 0 points, so A stays in the list, behind B with 5.
  http.Answer("GetRankingModalidade", "x_5_");
  // The hook appends, so the rows of the first round have to go before the second.
  shown = std::vector<std::vector<std::string>>(3);
  ranking.lista_Players = {{"", 0, "fa", "A"}, {"", 0, "fb", "B"}};
  ranking.ConcatIdPlayers();
  Frames(10);
  EXPECT_EQ(shown[0], (std::vector<std::string>{"B:5", "A:0"}));
}

TEST_F(AnswerTableTest, TopListsInTheOrderReceivedOneVariantAfterAnother) {
  // "+" separates the runners and "_" their social id, points and name. The "+" at the end adds no
  // empty runner, and the unreadable points of the second read as 0. The answer is scripted before
  // the component is added because its requests start without a further call.
  http.Answer("GetTopRunModalidade", "f1_90_Ana+f2_x_Rui+");
  auto& ranking = query->object().AddComponent<Ranking>();
  std::vector<std::string> shown;
  ranking.showTop = [&](int variant, const std::vector<Ranking::TopRunners>& top) {
    for (const auto& t : top)
      shown.push_back(std::to_string(variant) + t.nomeT + ":" + std::to_string(t.pontosT));
  };
  Frames(10);
  EXPECT_EQ(shown, (std::vector<std::string>{"0Ana:90", "0Rui:0", "1Ana:90", "1Rui:0", "2Ana:90", "2Rui:0"}));
  EXPECT_EQ(http.SentNamed("GetTopRunModalidade")[1].fields,
            (http::FormFields{{"tipojogo", "1"}, {"country", ""}}));
  EXPECT_FALSE(ranking.JaChamouRanking);
}

TEST_F(AnswerTableTest, TheNewsPostIsShownOncePerVersion) {
  engine::SceneObject& panel = engine.CreateObject("PostPanel");
  auto& post = query->object().AddComponent<NewPostManager>();
  post.objPanelNewPost = &panel;
  // The back end's version, 4, is ahead of the last one shown, 3, so the post counts as new.
  post.versaoDb = 4;
  preferences.SetInt(keys::kPostPelto, 3);
  std::string png = "\x89PNG\r\n\x1a\n";
  // The explicit length of 16 keeps the zero bytes in. This is the beginning of a header with no
  // picture data after it, which is enough for the post to be accepted.
  png += std::string("\0\0\0\x0dIHDR\0\0\x01\xf4\0\0\x01\x08", 16);
  http.Answer("GetImage", png);
  post.CheckNewPost();
  RunFor(3.2);
  EXPECT_TRUE(post.showPost);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(post.img, png);
  EXPECT_EQ(preferences.GetInt(keys::kPostPelto), 4);
  EXPECT_TRUE(engine.log().Contains("Nova versao"));
  EXPECT_TRUE(engine.log().Contains("Img dentro limite"));
  EXPECT_EQ(http.SentNamed("GetImage").at(0).method, "GET");

  // Version 4 is now stored as shown, so the second check closes the panel and sends no further
  // GetImage.
  post.CheckNewPost();
  RunFor(3.2);
  EXPECT_TRUE(engine.log().Contains("Mesma versao"));
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(http.Count("GetImage"), 1u);

  // A newer version whose picture cannot be read is not shown, and the stored version stays 4, so
  // version 5 still counts as unseen.
  post.versaoDb = 5;
  http.Answer("GetImage", "not a picture");
  post.CheckNewPost();
  RunFor(3.2);
  EXPECT_FALSE(post.showPost);
  EXPECT_TRUE(engine.log().Contains("Error"));
  EXPECT_EQ(preferences.GetInt(keys::kPostPelto), 4);

  post.StartRoutine(post.UpdateAvailablePelto(), "UpdateAvailablePelto");
  Frames(2);
  // The version sent is the stored 4, not the 5 in versaoDb.
  EXPECT_EQ(http.SentNamed("UpdateAvailablePelto").at(0).fields, (http::FormFields{{"versao", "4"}}));
}

TEST_F(AnswerTableTest, ALoginRefusedAsAnotherDevicesPlayerTellsThePlayer) {
  int notices = 0;
  query->hooks.loginRefused = [&notices] { ++notices; };
  // SetUp stored player 17. Without it, HasKey below shows whether a refused login wrote an id.
  preferences.DeleteKey(keys::kIdPlayer);
  preferences.SetString(keys::kP1Name, "Ana");
  const struct {
    int status;  // 0: no server
    bool notice;
  } cases[] = {{403, true}, {429, false}, {500, false}, {0, false}};
  for (const auto& c : cases) {
    // Both logins have to treat a status alike: 403 alone raises the notice, while too many
    // requests, a server error and no server at all stay silent.
    for (bool account : {true, false}) {
      notices = 0;
      http.SetDown(c.status == 0);
      http.Answer(account ? "RegisterUser" : "RegisterAnonim", "refused", c.status == 0 ? 200 : c.status);
      Run(account ? query->GetUserData("Ana", "fb") : query->LoginAsAnonim());
      EXPECT_EQ(notices, c.notice ? 1 : 0) << c.status << " " << account;
      EXPECT_FALSE(preferences.HasKey(keys::kIdPlayer));
      EXPECT_FALSE(query->IsRunning("OnlineNow"));
    }
  }
  EXPECT_TRUE(engine.log().Contains("Login refused by the back end: refused"));
}

TEST_F(AnswerTableTest, FriendsStates) {
  std::vector<std::string> states;
  query->hooks.putOnlines = [&states](const std::vector<std::string>& got) { states = got; };
  http.Answer("GetPlayersState", "1_0_6_");
  // Given two frames instead of going through Run, which would require the routine to have ended.
  query->StartRoutine(query->GetPlayersState("a-b-c-"), "case");
  Frames(2);
  EXPECT_EQ(states, (std::vector<std::string>{"1", "0", "6", ""}));
  EXPECT_EQ(http.Sent().back().fields, (http::FormFields{{"idPlayers", "a-b-c-"}}));
}

TEST_F(AnswerTableTest, TheRequestsNoFlowStarts) {
  preferences.SetInt(keys::kDevicelogged, 6);
  // Zero or more replaces the stored value; a negative or unreadable answer keeps it. From 6 the
  // sequence gives 3, then 3 for "-1", "-5" and "x", then 9.
  for (const auto& [answer, stored] : {std::pair{"3", 3}, {"-1", 3}, {"-5", 3}, {"x", 3}, {"9", 9}}) {
    http.Answer("LoginBDFB", answer);
    Run(query->LoginBDFB());
    query->StopRoutine("AnotherLogged");
    EXPECT_EQ(preferences.GetInt(keys::kDevicelogged), stored) << answer;
  }

  std::vector<std::string> online;
  query->hooks.playersOnline = [&online](const std::string& text) { online.push_back(text); };
  // Of these, "2" alone produces a text: a count of 1 and an unreadable one are not announced.
  for (const char* count : {"1", "2", "x"}) {
    http.Answer("GetRandomsOnline", count);
    query->StartRoutine(query->GetRandomsOnline(), "case");
    Frames(2);
    query->StopRoutine("case");
  }
  EXPECT_EQ(online, std::vector<std::string>{"2 Players Online"});

  const std::string playerurl = query->Playerurl;
  // An answer that is no address leaves Playerurl alone; the full address after it is taken over,
  // without its line end.
  http.Answer("GetUrl", "your");
  Run(query->GetUrl());
  EXPECT_EQ(query->Playerurl, playerurl);
  http.Answer("GetUrl", std::string(kHost) + "elsewhere/Registar.php?\n");
  Run(query->GetUrl());
  EXPECT_EQ(query->Playerurl, std::string(kHost) + "elsewhere/Registar.php?");

  int finished = 0;
  query->hooks.amigosNuvi = [&finished] { ++finished; };
  for (const char* answer : {"sim", "nao", "sim\n"}) {
    http.Answer("AmigosNuvi", answer);
    Run(query->AmigosNuvi());
  }
  // "sim" counts with or without a line end and "nao" does not, so three answers make two calls.
  EXPECT_EQ(finished, 2);
}

}  // namespace
}  // namespace tabuleiro
