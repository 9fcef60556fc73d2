// The social network's client: what it keeps of a sign-in, and the graph answers it refuses.
#include <gtest/gtest.h>

#include "platform/preferences/MemoryPreferences.h"
#include "platform/social/StandInSocialNetwork.h"
#include "tests/support/ScriptedHttp.h"

namespace tabuleiro::tests {
namespace {

// The address only has to be well formed, since ScriptedHttp answers by a piece of the request's
// address.
constexpr const char* kBase = "http://127.0.0.1:8080/social/";
// The user id 100001 and the text t0k3n come back in SignIn's second answer and in the assertions
// below, so they change together.
constexpr const char* kToken =
    R"({"access_token":"t0k3n","token_type":"bearer","expires_in":60,"user_id":"100001","granted_scopes":"public_profile,user_friends"})";

class StandInSocialNetworkTest : public ::testing::Test {
 protected:
  // Steps the transport before the network in each round, so that an answer just delivered can be
  // taken up at once. Ten rounds are the cap, as a sign-in takes more than one exchange. A failed
  // ASSERT_TRUE leaves this helper but not the test that called it.
  template <typename Result>
  void Finish(const std::shared_ptr<Result>& result) {
    for (int i = 0; i < 10 && !result->done; ++i) {
      http.Poll();
      network.Poll();
    }
    ASSERT_TRUE(result->done);
  }

  // A sign-in takes two answers: the token, then the account the network names for that token.
  // Both are scripted before the call, so Finish can run it to its end.
  void SignIn() {
    http.Answer("login", kToken);
    http.Answer("fields=id", R"({"id":"100001"})");
    auto result = network.LogInAsTestAccount("ana");
    Finish(result);
    ASSERT_TRUE(result->Ok()) << result->error;
  }

  ScriptedHttp http;
  preferences::MemoryPreferences stored;
  // Built from http and stored, so it must stay declared after them. The clock stands at 0, so the
  // token's 60 seconds never run out during a test, and no browser callback is given because the
  // test account signs in without one.
  social::StandInSocialNetwork network{http, stored, kBase, nullptr, [] { return 0.0; }};
};

TEST_F(StandInSocialNetworkTest, ATokenIsKeptOnlyOnceTheNetworkAcceptsItForTheAccount) {
  struct Case {
    const char* what;
    std::string tokenAnswer;
    int tokenStatus;
    std::string meAnswer;
    int meStatus;
  };
  // The first three cases fail at the token answer, so their second answer is left empty. The last
  // two hand out a good token and fail at the question of whose it is: one with a 401, one with a
  // 200 that has no id.
  const std::vector<Case> refused = {
      {"sign-in refused", R"({"error":{"message":"no such account"}})", 404, "", 200},
      {"no token in the answer", R"({"token_type":"bearer"})", 200, "", 200},
      {"not JSON", "<html>", 200, "", 200},
      {"a token the network does not know", kToken, 200, R"({"error":{"message":"invalid access token"}})",
       401},
      {"an answer about nobody", kToken, 200, R"({"name":"x"})", 200},
  };
  // The same client and store serve all cases, so a token kept by one refusal would show in the
  // checks of the next.
  for (const Case& c : refused) {
    http.Answer("login", c.tokenAnswer, c.tokenStatus);
    http.Answer("fields=id", c.meAnswer, c.meStatus);
    auto result = network.LogInAsTestAccount("ana");
    Finish(result);
    EXPECT_FALSE(result->Ok()) << c.what;
    EXPECT_FALSE(result->error.empty()) << c.what;
    EXPECT_FALSE(network.IsLoggedIn()) << c.what;
    EXPECT_FALSE(stored.HasKey("socialAccessToken")) << c.what;
  }
  SignIn();
  EXPECT_TRUE(network.IsLoggedIn());
  EXPECT_EQ(network.CurrentAccessToken().userId, "100001");
  // The token goes to the network in a header, never in an address.
  const SentRequest& me = http.SentNamed("fields=id").back();
  EXPECT_EQ(me.url.find("t0k3n"), std::string::npos);
  // The whole header list is compared, so an extra header fails the test as well.
  EXPECT_EQ(me.headers, (http::Headers{{"Authorization", "Bearer t0k3n"}}));
}

TEST_F(StandInSocialNetworkTest, MalformedOrHugeGraphAnswersAreRefusedAndARefusedTokenSignsOut) {
  SignIn();
  // This is well-formed JSON, so only its size can get it refused: the limit in letters plus 17
  // characters of JSON around them.
  const std::string huge =
      R"({"first_name":")" + std::string(social::StandInSocialNetwork::kGraphAnswerLimit, 'a') + R"("})";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"first_name\":", "not JSON"},
      {"[1,2,3]", "not a JSON object"},
      {huge, "too large"},
  };
  for (const auto& [answer, why] : cases) {
    http.Answer("fields=first_name", answer);
    auto result = network.Graph("/me?fields=first_name");
    Finish(result);
    EXPECT_NE(result->error.find("graph answer refused: /me?fields=first_name: " + why), std::string::npos)
        << result->error;
    EXPECT_TRUE(result->dictionary.is_null());
  }
  http.Answer("g&width=192&height=192", "<html>not a picture</html>");
  auto picture = network.Graph("/100001/picture?g&width=192&height=192");
  Finish(picture);
  EXPECT_NE(picture->error.find("not a picture"), std::string::npos);
  // A picture address of another host is not fetched at all.
  auto elsewhere = network.Picture("http://example.test/social/picture/1");
  // No Finish here: the refusal must already be there when Picture returns, before a single poll.
  EXPECT_TRUE(elsewhere->done);
  EXPECT_NE(elsewhere->error.find("not on the network's host"), std::string::npos);

  // This comes last because a 401 on a graph request ends the sign-in that the requests above rely
  // on.
  http.Answer("fields=first_name", R"({"error":{"message":"the access token has expired"}})", 401);
  auto expired = network.Graph("/me?fields=first_name");
  Finish(expired);
  EXPECT_NE(expired->error.find("access token was refused"), std::string::npos);
  EXPECT_FALSE(network.IsLoggedIn());
  EXPECT_FALSE(stored.HasKey("socialAccessToken"));
}

}  // namespace
}  // namespace tabuleiro::tests
