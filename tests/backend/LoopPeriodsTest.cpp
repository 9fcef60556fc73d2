// The periodic requests keep their periods on the virtual clock, whatever the back end does.

#include <gtest/gtest.h>

#include "core/PreferenceKeys.h"
#include "platform/engine/SceneObject.h"
#include "tests/backend/ScriptedBackend.h"

namespace tabuleiro {
namespace {

using Times = std::vector<double>;

// Both preferences come back as form fields in the checks below: 17 is the player in the presence,
// heartbeat and challenge requests, and 6 is the heartbeat's state.
class LoopPeriodsTest : public tests::ScriptedBackend {
 protected:
  void SetUp() override {
    ScriptedBackend::SetUp();
    Load();
    preferences.SetInt(keys::kIdPlayer, 17);
    preferences.SetInt(keys::kDevicelogged, 6);
  }
};

// Six requests leave, at 0, 15, 30, 45, 60 and 75 s: three are answered, those at 45 and 60 find
// the back end down, and the one at 75 stays open. The loop waits for its request to end, so the
// turn due at 90 s never comes within the 101 s run and five gaps remain.
TEST_F(LoopPeriodsTest, PresenceEveryFifteenSecondsOfRealTimeAnsweredOrNot) {
  engine.SetTimeScale(0);  // a paused game does not stop presence
  query->StartRoutine(query->OnlineNow(), "OnlineNow");
  RunFor(31);
  http.SetDown(true);
  RunFor(30);
  http.Silence("OnlineNow");
  http.SetDown(false);
  RunFor(40);  // a request that never comes back holds its loop, not the frame
  EXPECT_EQ(Gaps("OnlineNow"), (Times{15, 15, 15, 15, 15}));  // the last one never answered
  EXPECT_EQ(http.SentNamed("OnlineNow")[0].fields, (http::FormFields{{"id_player", "17"}}));
  EXPECT_TRUE(engine.log().Contains("OnlineNow failed"));
}

// Requests leave at 0, 1, 2 and 3 s with "igual", and the one at 4 s gets "mudou", which sets
// timeup to 5. The next two follow at 9 and 14 s, and the run ends at 15.5 s. They are answered
// "igual" again, so that answer does not bring the one-second period back.
TEST_F(LoopPeriodsTest, TheHeartbeatSlowsToFiveSecondsOnceTheBackEndSaysMudou) {
  http.Answer("PutOnline", "igual");
  query->StartRoutine(query->PutOnline(), "PutOnline");
  RunFor(3.5);
  http.Answer("PutOnline", "mudou");
  RunFor(1);
  http.Answer("PutOnline", "igual");
  RunFor(11);
  EXPECT_EQ(Gaps("PutOnline"), (Times{1, 1, 1, 1, 5, 5}));
  EXPECT_EQ(query->timeup, 5);
  EXPECT_EQ(http.SentNamed("PutOnline")[0].fields, (http::FormFields{{"player", "17"}, {"state", "6"}}));
}

// The first poll comes 3 s after the start, then at 7.4, 11.8, 16.2 and 20.6 s. The back end is
// down from 12 to 16.4 s, which covers just the poll at 16.2. The answer at 20.6 carries two
// records ended by "+": tamanho counts both, the hook gets the first, and the loop ends, so no
// poll follows at 25 s.
TEST_F(LoopPeriodsTest, ChallengePollingEveryFourPointFourSecondsUntilAChallengeComes) {
  http.Answer("GetDesafio", "null");
  std::vector<std::string> cards;
  query->hooks.apanharDesafio = [&](const std::string& record) { cards.push_back(record); };
  query->StartVerificaConvite();
  RunFor(12);
  http.SetDown(true);  // a failed turn is an empty one
  RunFor(4.4);
  http.SetDown(false);
  http.Answer("GetDesafio", "55_1_Ana_100+56_2_Rui_50+\n");
  RunFor(20);
  EXPECT_EQ(Gaps("GetDesafio"), (Times{4.4, 4.4, 4.4, 4.4}));
  EXPECT_NEAR(SentTimes("GetDesafio")[0], 3, 0.02);
  EXPECT_FALSE(query->IsRunning("VerificaConvite"));
  EXPECT_EQ(cards, std::vector<std::string>{"55_1_Ana_100"});
  EXPECT_EQ(query->tamanho, 2);
  EXPECT_TRUE(query->encontroudesaf);
  EXPECT_EQ(http.SentNamed("GetDesafio")[0].fields, (http::FormFields{{"player", "17"}}));
}

TEST_F(LoopPeriodsTest, ASentChallengeWaitsForItsAnswerEverySecondThenPlays) {
  preferences.SetString(keys::kFbORappleID, "fb-me");
  preferences.SetInt(keys::kAposta, 50);
  preferences.SetInt(keys::kTipoJogo, 2);
  http.Answer("InserirDesafio", "31");
  http.Answer("GetDesafioVisto", "null");
  std::vector<std::string> notified, rooms;
  int waiting = 0;
  query->hooks.notifyChallenge = [&](const std::string& id) { notified.push_back(id); };
  query->hooks.waitFriend = [&] { ++waiting; };
  query->hooks.splitDados = [&](const std::string& records) { rooms.push_back(records); };
  // Polling is started first so that the check after Convidar shows the invitation stopping it.
  query->StartVerificaConvite();
  query->Convidar("fb-friend");
  Frames(2);
  EXPECT_FALSE(query->IsRunning("VerificaConvite"));
  EXPECT_EQ(query->TextSeconds, "60");
  EXPECT_EQ(notified, std::vector<std::string>{"31"});
  EXPECT_EQ(waiting, 1);
  EXPECT_EQ(http.SentNamed("InserirDesafio")[0].fields,
            (http::FormFields{{"player", "17"}, {"aposta", "50"}, {"gmode", "2"}, {"guest", "fb-friend"}}));
  RunFor(3);
  const Times gaps = Gaps("GetDesafioVisto");
  ASSERT_GE(gaps.size(), 2u);
  EXPECT_EQ(gaps[0], 1.0);

  // The second field decides the outcome: 2 means accepted and leads to VistoPorAmbos and Jogar,
  // while 1, in the next test, means refused. These two requests name the player by the
  // kFbORappleID value, not by the number 17 that InserirDesafio sends.
  http.Answer("GetDesafioVisto", "fb-friend_2_room7_30_2+");
  http.Answer("Jogar", "31_2_room7+");
  RunFor(2);
  EXPECT_FALSE(query->IsRunning("ProcurarConviteVisto"));
  EXPECT_EQ(http.SentNamed("VistoPorAmbos").at(0).fields,
            (http::FormFields{{"player", "fb-me"}, {"guest", "fb-friend"}}));
  EXPECT_EQ(http.SentNamed("Jogar").at(0).fields,
            (http::FormFields{{"player", "fb-me"}, {"guest", "fb-friend"}}));
  EXPECT_EQ(rooms, std::vector<std::string>{"31_2_room7+"});
  EXPECT_TRUE(query->IsRunning("VerificaConvite"));  // polling again once "Jogar" answered
}

// One answer with 1 in its second field ends the wait, so GetDesafioVisto is sent once and Jogar
// not at all. The 5 s run has room for the poll at 3 s but not for the next one, at 7.4 s.
TEST_F(LoopPeriodsTest, ARefusedChallengeShowsTheRefusalAndPollsAgain) {
  preferences.SetString(keys::kFbORappleID, "fb-me");
  http.Answer("GetDesafioVisto", "fb-friend_1_room7_30_2+");
  http.Answer("GetDesafio", "null");
  std::vector<std::string> refused;
  query->hooks.desafioRejeitado = [&](const std::string& id) { refused.push_back(id); };
  query->StartRoutine(query->ProcurarConviteVisto(), "ProcurarConviteVisto");
  RunFor(5);
  EXPECT_EQ(refused, std::vector<std::string>{"fb-friend"});
  EXPECT_EQ(http.Count("GetDesafioVisto"), 1u);
  EXPECT_EQ(http.Count("Jogar"), 0u);
  EXPECT_EQ(http.Count("GetDesafio"), 1u);  // 3 s after the refusal
}

// The objects' names carry the ids: rejecting the card "fbA" posts that name as the player, and
// DontPlay, given a button, takes "fbC" from the row that holds it.
TEST_F(LoopPeriodsTest, TheCardsRefuseChallengesAndHandThePollingBack) {
  preferences.SetString(keys::kFbORappleID, "fb-me");
  http.Answer("GetDesafio", "null");
  engine::SceneObject& cards = engine.CreateObject("GmObjChallenge");
  cards.AddChild("template");
  cards.AddChild("fbA");
  cards.AddChild("fbB");
  engine::SceneObject& answerCard = engine.CreateObject("GmObjChallengeVisto");
  engine::SceneObject& answerRow = answerCard.AddChild("fbC");
  engine::SceneObject& dontPlay = answerRow.AddChild("DontPlay");
  engine::SceneObject& noLogin = engine.CreateObject("panelNoLogin");
  noLogin.SetActive(false);
  query->GmObjChallenge = &cards;
  query->GmObjChallengeVisto = &answerCard;
  query->panelNoLogin = &noLogin;
  query->tamanho = 2;

  query->RejectChallenge(*cards.Child(1));
  query->ResetarConvites();
  Frames(2);
  EXPECT_EQ(cards.ChildCount(), 1u);
  EXPECT_TRUE(engine.log().Contains("Resetar Convites"));
  EXPECT_TRUE(query->IsRunning("VerificaConvite"));

  query->StartRoutine(query->DesatChallengeVisto(), "DesatChallengeVisto");
  query->DontPlay(dontPlay);
  Frames(2);
  EXPECT_FALSE(answerRow.activeSelf());
  EXPECT_FALSE(query->IsRunning("DesatChallengeVisto"));
  const std::vector<tests::SentRequest> refused = http.SentNamed("RejectDesafio");
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].fields, (http::FormFields{{"player", "fbA"}, {"guest", "fb-me"}}));
  EXPECT_EQ(refused[1].Field("player"), "fbC");

  // Polling is stopped here so that finding it running at the end proves that the 30 s timeout
  // restarted it. The card is still shown at 29.9 s and hidden by 30.1 s.
  query->StopVerificaConvite();
  query->StartRoutine(query->DesatChallengeVisto(), "DesatChallengeVisto");
  RunFor(29.9);
  EXPECT_TRUE(answerCard.activeSelf());
  RunFor(0.2);
  EXPECT_FALSE(answerCard.activeSelf());
  EXPECT_TRUE(query->IsRunning("VerificaConvite"));

  query->OnTelaPlayFriends(true);  // not logged in to the social network
  EXPECT_TRUE(noLogin.activeSelf());
  EXPECT_EQ(http.Count("GetPlayersState"), 0u);
}

// With the screen open for 40 s, requests leave at 0, 17 and 34 s. Those due at 51 and 68 s would
// fall in the second 40 s, so two gaps show that closing the screen ended the loop. The answer is
// split at each "_", so the trailing one yields an empty last entry.
TEST_F(LoopPeriodsTest, FriendsStateEverySeventeenSecondsWhileTheScreenIsOpen) {
  std::vector<std::vector<std::string>> dots;
  query->hooks.socialLoggedIn = [] { return true; };
  query->hooks.putOnlines = [&](const std::vector<std::string>& states) { dots.push_back(states); };
  query->IdFBs = "a-b-";
  http.Answer("GetPlayersState", "1_0_");
  query->OnTelaPlayFriends(true);
  RunFor(40);
  query->OnTelaPlayFriends(false);
  RunFor(40);
  EXPECT_EQ(Gaps("GetPlayersState"), (Times{17, 17}));
  EXPECT_EQ(http.SentNamed("GetPlayersState")[0].fields, (http::FormFields{{"idPlayers", "a-b-"}}));
  ASSERT_FALSE(dots.empty());
  EXPECT_EQ(dots[0], (std::vector<std::string>{"1", "0", ""}));
}

TEST_F(LoopPeriodsTest, LeavingTheSceneEndsEveryLoop) {
  query->StartRoutine(query->OnlineNow(), "OnlineNow");
  query->StartRoutine(query->PutOnline(), "PutOnline");
  query->StartVerificaConvite();
  RunFor(5);
  engine.scenes().Register("Game", [](engine::Engine&, engine::SceneObject&) {});
  engine.LoadScene("Game");
  // The count is taken after this frame, once the new scene is in. The 60 s that follow are longer
  // than each loop's period, so a loop that survived would add to it.
  Frames(1);
  const std::size_t sent = http.Sent().size();
  RunFor(60);
  EXPECT_EQ(http.Sent().size(), sent);
}

}  // namespace
}  // namespace tabuleiro
