// The social-network and ads stand-ins: the browser sign-in, the graph queries and their tokens,
// and a video reward that only the ads service's own report pays.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/social/StandInSocialNetwork.h"
#include "server/standins/StandIns.h"
#include "tests/server/BackEndFixture.h"

namespace tabuleiro::tests {
namespace {

using json = nlohmann::json;

class StandInsTest : public BackEndFixture {
 protected:
  // Also called in the middle of a test to restart both services on the same folder, so it must
  // not clear `dir`.
  void SetUp() override {
    BackEndFixture::SetUp();
    // The back end sends its push notices through the cloud stand-in.
    server::ServiceSettings settings;
    settings.dataDir = dir.Path();
    settings.clock = [this] { return now; };
    settings.adRewardKey = kRewardKey;
    settings.pushNotice = [this](std::int64_t player, const std::string& title, const std::string& body) {
      return standIns->cloud().Notify(player, title, body);
    };
    // It checks the game's social sign-in with the social stand-in's tokens.
    settings.socialAccountOfToken = [this](const std::string& token) {
      return standIns->social().AccountOfToken(token);
    };
    backEnd = std::make_unique<server::BackEnd>(*database, settings);
    // Gets the same reward key as the back end's settings, since the ads report is made with it on
    // one side and checked with it on the other.
    standIns = std::make_unique<server::StandIns>(
        dir.Path(), [this] { return now; }, kRewardKey,
        [this](const server::WebRequest& request) { return backEnd->Handle(request); });
  }

  server::WebAnswer Call(const std::string& method, const std::string& target, const Fields& fields = {},
                         const std::string& token = "", const std::string& peer = "127.0.0.1") {
    server::WebRequest request;
    request.method = method;
    // Splits at the first question mark: "/social/graph/me?fields=id" becomes the path
    // "/social/graph/me" and the query "fields=id". Without one, substr(0, npos) takes the whole
    // target as path and the query stays empty.
    const std::size_t mark = target.find('?');
    request.path = target.substr(0, mark);
    if (mark != std::string::npos) request.query = target.substr(mark + 1);
    if (method == "POST") {
      request.headers.emplace_back("content-type", "application/x-www-form-urlencoded");
      request.body = UrlEncode(fields);
    }
    if (!token.empty()) request.headers.emplace_back("authorization", "Bearer " + token);
    request.headers.emplace_back("host", "127.0.0.1:8080");
    request.peer = peer;
    return *standIns->Handle(request);
  }

  // Signs an account in by its handle through the test route, without the browser steps, and gives
  // back its access token. If the answer holds no token the result is empty, and the calls that
  // use it then fail.
  std::string TestToken(const std::string& account) {
    const server::WebAnswer answer =
        Call("GET", "/social/test/login?account=" + account + "&scope=public_profile,user_friends");
    EXPECT_EQ(answer.status, 200) << answer.body;
    return json::parse(answer.body).value("access_token", "");
  }

  // Lists the friends of the account that `token` belongs to, in the order of the answer.
  std::vector<std::string> FriendNames(const std::string& token) {
    const server::WebAnswer answer = Call(
        "GET", "/social/graph/me/friends?fields=id,name,picture.width(192).height(192)&limit=100", {}, token);
    EXPECT_EQ(answer.status, 200) << answer.body;
    std::vector<std::string> names;
    // Kept in a variable of its own because at("data") returns a reference into it; looping over a
    // parsed temporary would leave that reference dangling.
    const json friends = json::parse(answer.body);
    for (const json& f : friends.at("data")) names.push_back(f.at("name"));
    return names;
  }

  std::unique_ptr<server::StandIns> standIns;
};

TEST_F(StandInsTest, TheSeededAccountsSeeTheirFriendsWhoPlay) {
  // The friendship of ana and bea is seen from both sides, and cid starts with no friends. Later
  // tests build on this.
  EXPECT_EQ(FriendNames(TestToken("ana")), std::vector<std::string>{"Bea Lopes"});
  EXPECT_EQ(FriendNames(TestToken("bea")), std::vector<std::string>{"Ana Tavares"});
  EXPECT_TRUE(FriendNames(TestToken("cid")).empty());
  const server::WebAnswer me = Call("GET", "/social/graph/me?fields=first_name", {}, TestToken("cid"));
  // Compared as parsed JSON, so the order of the keys does not matter. The id comes along though
  // only first_name was asked for.
  EXPECT_EQ(json::parse(me.body), json::parse(R"({"id":"100003","first_name":"Cid"})"));
  const server::WebAnswer picture =
      Call("GET", "/social/graph/100002/picture?g&width=192&height=192", {}, TestToken("ana"));
  EXPECT_EQ(picture.contentType, "image/bmp");
  // A BMP has 14 + 40 = 54 bytes of headers, then 3 bytes a pixel. A row of 192 pixels takes 576
  // bytes, a multiple of 4, so no padding is added and the file has 54 + 110592 = 110646 bytes.
  EXPECT_EQ(picture.body.size(), 54u + 192u * 192u * 3u);
}

// Walks through the code sign-in with a proof key: the dialog lists the accounts, consent shows
// the choice, grant redirects with a code, and the code is exchanged for a token. The dialog and
// grant carry only the challenge, which is derived from the verifier; the verifier itself is first
// sent with the exchange.
TEST_F(StandInsTest, TheBrowserSignInHandsACodeToTheLoopbackAddressThatOnlyItsVerifierRedeems) {
  const std::string verifier(64, 'v');
  const std::string redirect = "http://127.0.0.1:45678/signed-in";
  const std::string asked =
      "client_id=tabuleiro&response_type=code&scope=public_profile,user_friends&state=s1"
      "&code_challenge_method=S256&code_challenge=" +
      social::CodeChallenge(verifier);
  // The redirect address is added apart from the rest, so that the same request can be repeated
  // with a foreign address as its only difference.
  const std::string query = asked + "&redirect_uri=" + redirect;
  const server::WebAnswer login = Call("GET", "/social/dialog/oauth?" + query);
  ASSERT_EQ(login.status, 200);
  EXPECT_NE(login.body.find("Bea Lopes (bea)"), std::string::npos);
  // Another site's address never receives a code.
  EXPECT_EQ(Call("GET", "/social/dialog/oauth?" + asked + "&redirect_uri=http://example.test/").status, 400);

  // What the consent form sends. It has no "allow" yet: the copies below add 1 to agree or 0 to
  // cancel.
  const Fields chosen = {{"redirect_uri", redirect},
                         {"state", "s1"},
                         {"code_challenge", social::CodeChallenge(verifier)},
                         {"scope", "public_profile,user_friends"},
                         {"account", "bea"}};
  EXPECT_EQ(Call("POST", "/social/dialog/consent", chosen).status, 200);
  Fields allowed = chosen;
  allowed.emplace_back("allow", "1");
  const server::WebAnswer grant = Call("POST", "/social/dialog/grant", allowed);
  ASSERT_EQ(grant.status, 303);
  // Takes the first header to be the redirect's location, so the grant answer must put it there.
  const std::string location = grant.headers.at(0).second;
  ASSERT_TRUE(location.starts_with(redirect + "?code=")) << location;
  EXPECT_TRUE(location.ends_with("&state=s1"));
  // "?code=" is 6 characters long and the redirect address is 32, so the code starts at 38 and
  // runs to the first '&', which is the one before "state". This holds while the redirect address
  // has no '&' of its own.
  const std::string code = location.substr(redirect.size() + 6, location.find('&') - redirect.size() - 6);

  const Fields exchange = {{"client_id", "tabuleiro"}, {"redirect_uri", redirect}, {"code", code}};
  Fields wrong = exchange;
  wrong.emplace_back("code_verifier", std::string(64, 'w'));
  // The verifier does not match the challenge, so the exchange fails although the code is genuine.
  EXPECT_EQ(Call("POST", "/social/oauth/access_token", wrong).status, 400);
  // The failed attempt used the code up.
  Fields right = exchange;
  right.emplace_back("code_verifier", verifier);
  // Here the verifier is the right one, so only the spent code can be the reason for the refusal.
  EXPECT_EQ(Call("POST", "/social/oauth/access_token", right).status, 400);

  // A new grant gives a new code, which the right verifier can redeem.
  const server::WebAnswer again = Call("POST", "/social/dialog/grant", allowed);
  // Cuts out the code by its length of 48 characters instead of searching for the '&'.
  const std::string code2 = again.headers.at(0).second.substr(redirect.size() + 6, 48);
  // Index 2 is the "code" field of `exchange`; changing the order of its fields would overwrite
  // another one.
  right[2].second = code2;
  const server::WebAnswer token = Call("POST", "/social/oauth/access_token", right);
  ASSERT_EQ(token.status, 200) << token.body;
  // 100002 is bea, the account chosen in the form, so the choice has travelled from the grant
  // through the code to the token.
  EXPECT_EQ(json::parse(token.body).at("user_id"), "100002");
  EXPECT_EQ(FriendNames(json::parse(token.body).at("access_token")), std::vector<std::string>{"Ana Tavares"});

  Fields cancelled = chosen;
  cancelled.emplace_back("allow", "0");
  // Cancelling also returns to the game, with an error in place of a code and with the same state,
  // so the game can match the answer to its request.
  EXPECT_EQ(Call("POST", "/social/dialog/grant", cancelled).headers.at(0).second,
            redirect + "?error=access_denied&state=s1");
}

TEST_F(StandInsTest, ForgedExpiredAndRemoteTokensAreRefused) {
  const std::string token = TestToken("ana");
  // No token, and then a made-up one of 64 characters: both get 401.
  EXPECT_EQ(Call("GET", "/social/graph/me?fields=first_name").status, 401);
  EXPECT_EQ(Call("GET", "/social/graph/me?fields=first_name", {}, std::string(64, 'a')).status, 401);
  // `now` counts seconds, so this is 30 days, or 2592000. The token must no longer be valid when
  // exactly that much time has passed.
  now += 30 * 24 * 60 * 60;
  const server::WebAnswer expired = Call("GET", "/social/graph/me?fields=first_name", {}, token);
  EXPECT_EQ(expired.status, 401);
  // An expired token is told apart from an unknown one in the text, though the status is the same.
  EXPECT_NE(expired.body.find("expired"), std::string::npos);
  // The test sign-in and the accounts page's changes are for this machine only.
  EXPECT_EQ(Call("GET", "/social/test/login?account=ana", {}, "", "192.0.2.7").status, 403);
  // Call() sends the local host header in both requests, so it is the peer address that decides,
  // not the host the caller claims.
  EXPECT_EQ(Call("POST", "/social/accounts", {{"handle", "eve"}}, "", "192.0.2.7").status, 403);
}

TEST_F(StandInsTest, ThePageAddsAccountsAndFriendshipsThatOutliveTheService) {
  EXPECT_EQ(Call("POST", "/social/accounts", {{"handle", "dani"}, {"first_name", "<b>Dani</b>"}}).status,
            303);
  EXPECT_EQ(Call("POST", "/social/accounts", {{"handle", "dani"}}).status, 400);
  EXPECT_EQ(Call("POST", "/social/friendships", {{"a", "dani"}, {"b", "cid"}}).status, 303);
  const server::WebAnswer page = Call("GET", "/social/");
  // The name is escaped when the page is written, not when it is stored: the check after the
  // restart finds the same name unescaped in the JSON answer.
  EXPECT_NE(page.body.find("&lt;b&gt;Dani&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(page.body.find("<b>Dani"), std::string::npos);
  SetUp();  // the service starts again on the same data folder
  // cid had no friends at first, so the single name shows that both the account and the friendship
  // were read back from disk.
  EXPECT_EQ(FriendNames(TestToken("cid")), std::vector<std::string>{"<b>Dani</b>"});
}

// Tries the same four unusable tokens twice, first while the account has no player and then when
// it has one, and checks each time that nothing was stored. The account's own token then opens the
// player to a new device and to one that held another player.
TEST_F(StandInsTest, AnAccountIsRegisteredAndTakenToAnotherDeviceOnlyWithItsOwnValidToken) {
  const std::int64_t month = 31 * 24 * 60 * 60;
  // Goes back 31 days to obtain a token and then returns, which leaves a genuine token that is
  // past its 30 days. The valid tokens are taken after the return.
  now -= month;
  const std::string expired = TestToken("ana");
  now += month;
  const std::string anas = TestToken("ana"), cids = TestToken("cid");
  // Bea registers first and becomes player 11, so Ana is player 12 below. Her device serves as the
  // one that already holds another player.
  Device bea = RegisterUser("Bea", "100002", "", TestToken("bea"));
  // Posts directly instead of through RegisterUser, so that the status and the text of a refusal
  // can be checked.
  auto registerAna = [this](const std::string& secret, const std::string& token) {
    return Post("Registar.php?functionName=RegisterUser", {{"nome", "Ana"}, {"playerfb", "100001"}}, secret,
                token);
  };
  // Each text is what the back end has to answer for that token while the account is new. The last
  // token is valid but is cid's, not Ana's.
  const std::pair<const char*, std::string> refused[] = {{"no social-network token", ""},
                                                         {"not valid or has expired", std::string(64, 'f')},
                                                         {"not valid or has expired", expired},
                                                         {"of another account", cids}};
  // Neither a new account, from a fresh device...
  for (const auto& [why, token] : refused) {
    // Comparing the stored state before and after catches a refusal that still leaves a player, a
    // device or a changed row behind.
    const std::string before = Snapshot();
    const server::WebAnswer answer = registerAna("", token);
    EXPECT_EQ(answer.status, 403) << why;
    EXPECT_NE(answer.body.find(why), std::string::npos) << answer.body;
    EXPECT_EQ(Snapshot(), before) << why << ": something was stored";
  }
  Device ana = RegisterUser("Ana", "100001", "", anas);
  // Number 12 follows directly on Bea's 11, so the refused attempts used up no player number.
  ASSERT_EQ(ana.answer, "12_500");
  // ...nor an existing one, from a device that holds another player.
  for (const auto& [why, token] : refused) {
    const std::string before = Snapshot();
    const server::WebAnswer answer = registerAna(bea.secret, token);
    EXPECT_EQ(answer.status, 403) << why;
    // Once the account has a player the answer is the same for all four tokens, unlike in the
    // first loop.
    EXPECT_NE(answer.body.find("belongs to another device"), std::string::npos) << answer.body;
    EXPECT_EQ(Snapshot(), before) << why << ": something was stored";
  }
  // The account's own token binds the asking device to its player: a fresh one gets its secret.
  EXPECT_EQ(
      Post("Registar.php?functionName=UpdateMoeda", {{"player", "12"}, {"valor", "-40"}}, ana.secret).body,
      "460");
  // The stake above took the coins to 500 - 40 = 460. Getting 12_460 here shows that the device
  // was given the existing player and not a new one with 500.
  Device second = RegisterUser("Ana", "100001", "", anas);
  EXPECT_EQ(second.answer, "12_460");
  EXPECT_EQ(second.secret.size(), 64u);
  // Each fresh device gets a secret of its own; the first one stays valid, as the loop below
  // shows.
  EXPECT_NE(second.secret, ana.secret);
  // Bea's device keeps its secret, which from now on stands for player 12 instead of 11.
  EXPECT_EQ(RegisterUser("Ana", "100001", bea.secret, anas).answer, "12_460");
  // Each of the three devices now holds the player, and logs in as it without a token.
  for (const std::string& secret : {ana.secret, second.secret, bea.secret}) {
    EXPECT_EQ(registerAna(secret, "").body, "12_460");
    EXPECT_EQ(Post("Registar.php?functionName=OnlineNow", {{"id_player", "12"}}, secret).status, 200);
  }
}

// Claims the same 100 coins after a skipped, a failed and a finished video. The claim itself never
// changes, so its outcome depends only on what the ads service has reported to the back end before
// it.
TEST_F(StandInsTest, OnlyAFinishedVideoPaysAndOnlyOnce) {
  Device ana = RegisterUser("Ana", "100001", "", TestToken("ana"));  // player 11
  const Fields reward = {{"player", "11"}, {"valor", "100"}};
  // Starts a video for player 11 and returns the id of the view, which skip and finish need.
  auto show = [this] {
    const server::WebAnswer shown = Call(
        "POST", "/ads/show", {{"game", "tabuleiro"}, {"placement", "videoMenu100Moedas"}, {"player", "11"}});
    EXPECT_EQ(shown.status, 200) << shown.body;
    return json::parse(shown.body).value("view", "");
  };
  const std::string skipped = show();
  EXPECT_EQ(
      json::parse(Call("POST", "/ads/skip", {{"game", "tabuleiro"}, {"view", skipped}}).body).at("result"),
      "skipped");
  // 409 means that no finished video is waiting to be paid for this player.
  EXPECT_EQ(Post("Registar.php?functionName=UpdateMoeda", reward, ana.secret).status, 409);

  // Makes the next show for player 11 fail, as when no video can be had.
  ASSERT_EQ(Call("POST", "/ads/test/fail-next", {{"player", "11"}}).status, 200);
  EXPECT_EQ(Call("POST", "/ads/show",
                 {{"game", "tabuleiro"}, {"placement", "videoMenu100Moedas"}, {"player", "11"}})
                .status,
            503);
  // A video that was never shown must not leave a reward waiting either.
  EXPECT_EQ(Post("Registar.php?functionName=UpdateMoeda", reward, ana.secret).status, 409);

  const std::string watched = show();
  const json finished =
      json::parse(Call("POST", "/ads/finish", {{"game", "tabuleiro"}, {"view", watched}}).body);
  // "rewarded" tells that the report went through to the back end, which happens inside the finish
  // call. The claim can therefore follow at once.
  EXPECT_EQ(finished, json::parse(R"({"result":"finished","rewarded":true})"));
  // Finishing closes the view, so the same id cannot bring a second reward.
  EXPECT_EQ(Call("POST", "/ads/finish", {{"game", "tabuleiro"}, {"view", watched}}).status, 404);
  // 500 coins at the start plus 100 for the video.
  EXPECT_EQ(Post("Registar.php?functionName=UpdateMoeda", reward, ana.secret).body, "600");
  // The claim used the report up; another payment needs another finished video.
  EXPECT_EQ(Post("Registar.php?functionName=UpdateMoeda", reward, ana.secret).status, 409);
}

}  // namespace
}  // namespace tabuleiro::tests

namespace tabuleiro::tests {
namespace {

// Two anonymous users share the cloud: `device` writes the record first and so owns it, and
// `other` is signed in just as properly but must get nowhere with it.
TEST_F(StandInsTest, ACloudRecordIsItsFirstWritersAndALanguageChangeTouchesOnlyTheLanguage) {
  auto signIn = [this] {
    return json::parse(Call("POST", "/cloud/auth/anonymous").body).value("idToken", "");
  };
  const std::string device = signIn(), other = signIn();
  const std::string token =
      json::parse(Call("POST", "/cloud/push/token", {}, device).body).value("token", "");
  ASSERT_FALSE(token.empty());
  // The value of a database write is JSON text sent as a form field, so the record is put together
  // as text around the token.
  const std::string record = R"({"token":")" + token + R"(","language":"English","device":"ANDROID"})";
  EXPECT_EQ(Call("POST", "/cloud/db/users/11", {{"value", record}}, device).status, 200);
  // The inner quotes are part of the value, which has to be a JSON string and not a bare word. The
  // path names a single field, so token and device must stay as they were.
  EXPECT_EQ(Call("POST", "/cloud/db/users/11/language", {{"value", "\"Kriolu\""}}, device).status, 200);
  EXPECT_EQ(standIns->cloud().ValueAt("users/11"),
            json::parse(R"({"token":")" + token + R"(","language":"Kriolu","device":"ANDROID"})"));
  // Nobody else writes it, nor subscribes its token; the unsigned do nothing at all.
  EXPECT_EQ(Call("POST", "/cloud/db/users/11/token", {{"value", "\"mine\""}}, other).status, 403);
  EXPECT_EQ(Call("POST", "/cloud/push/subscribe", {{"token", token}, {"topic", "lost"}}, other).status, 404);
  EXPECT_EQ(Call("POST", "/cloud/db/users/12", {{"value", "{}"}}).status, 401);
  // A path with ".." is refused even for a signed-in user.
  EXPECT_EQ(Call("POST", "/cloud/db/users/../x", {{"value", "{}"}}, device).status, 400);
  // The refused write to the token has left no trace.
  EXPECT_EQ(standIns->cloud().ValueAt("users/11/token"), token);
  EXPECT_EQ(Call("POST", "/cloud/push/subscribe", {{"token", token}, {"topic", "lost"}}, device).status, 200);
  EXPECT_EQ(standIns->cloud().TopicsOf(token), std::set<std::string>{"lost"});
}

// Follows a notice from the challenge in the back end to the device that collects it. The two
// sides are joined by the player number: the back end names player 12, and the cloud record
// users/12 holds the push token.
TEST_F(StandInsTest, AChallengeNoticeReachesOnlyTheChallengedDeviceAndOnlyForAWaitingChallenge) {
  Device ana = RegisterUser("Ana", "100001", "", TestToken("ana"));  // player 11
  Device bea = RegisterUser("Bea", "100002", "", TestToken("bea"));  // player 12
  const std::string cloudUser = json::parse(Call("POST", "/cloud/auth/anonymous").body).value("idToken", "");
  const std::string push =
      json::parse(Call("POST", "/cloud/push/token", {}, cloudUser).body).value("token", "");
  ASSERT_EQ(
      Call("POST", "/cloud/db/users/12",
           {{"value", R"({"token":")" + push + R"(","language":"English","device":"ANDROID"})"}}, cloudUser)
          .status,
      200);
  // The name sent here is deliberately wrong. The notice received below says Ana, so the name is
  // taken from the caller's own player and not from the request.
  const Fields notice = {{"idPlayer", "12"}, {"nomePlayer", "Someone else"}};
  const std::string script = "SendNotification.php?functionName=ChallengeNotification";
  // No challenge waits yet: nothing is sent, by anyone.
  EXPECT_EQ(Post(script, notice, ana.secret).status, 403);
  // The guest is named by the social id 100002, and the answer is 12, Bea's player number, which
  // is what the notice asks for.
  ASSERT_EQ(Post("desafiar.php?functionName=InserirDesafio",
                 {{"player", "11"}, {"aposta", "5"}, {"gmode", "1"}, {"guest", "100002"}}, ana.secret)
                .body,
            "12");
  // Bea is the one challenged, so her own secret does not allow the notice; the line after it
  // sends no secret at all.
  EXPECT_EQ(Post(script, notice, bea.secret).status, 403);
  EXPECT_EQ(Post(script, notice).status, 403);
  EXPECT_EQ(Post(script, notice, ana.secret).body, "sent");
  const json received =
      json::parse(Call("POST", "/cloud/push/receive", {{"token", push}}, cloudUser).body).at("notices");
  // Exactly one notice, so none of the refused attempts was queued.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], json::parse(R"({"player":"12","title":"Desafio","body":"Ana desafia-te"})"));
  // Taken once; and only by the device the token is of.
  EXPECT_TRUE(json::parse(Call("POST", "/cloud/push/receive", {{"token", push}}, cloudUser).body)
                  .at("notices")
                  .empty());
  const std::string stranger = json::parse(Call("POST", "/cloud/auth/anonymous").body).value("idToken", "");
  // Another signed-in cloud user gets 404 for this token, as if it did not exist.
  EXPECT_EQ(Call("POST", "/cloud/push/receive", {{"token", push}}, stranger).status, 404);
}

}  // namespace
}  // namespace tabuleiro::tests
