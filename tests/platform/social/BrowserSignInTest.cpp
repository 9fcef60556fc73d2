// The browser sign-in against a real tabuleiro-server: the page's answer comes back to the game's
// loopback address, and only the answer to this game's own request signs it in.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/http/CurlHttp.h"
#include "platform/preferences/MemoryPreferences.h"
#include "platform/social/StandInSocialNetwork.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

std::string Decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string QueryValue(const std::string& url, const std::string& name) {
  const std::size_t at = url.find("&" + name + "=") != std::string::npos ? url.find("&" + name + "=")
                                                                         : url.find("?" + name + "=");
  const std::size_t start = at + name.size() + 2;
  return Decoded(url.substr(start, url.find('&', start) - start));
}

class BrowserSignInTest : public ::testing::Test {
 protected:
  // Polls the client and the network until the request is answered.
  template <typename Done>
  void Wait(Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      http.Poll();
      network.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done());
  }

  // What a person does in the browser: chooses bea, allows; the page's redirect, as the browser
  // follows it. `state` replaces the request's own when given.
  void ChooseAndAllow(const std::string& state = "") {
    ASSERT_FALSE(opened.empty());
    auto grant = http.PostForm(server.Url("/social/dialog/grant"),
                               {{"redirect_uri", QueryValue(opened, "redirect_uri")},
                                {"state", state.empty() ? QueryValue(opened, "state") : state},
                                {"code_challenge", QueryValue(opened, "code_challenge")},
                                {"scope", QueryValue(opened, "scope")},
                                {"account", "bea"},
                                {"allow", "1"}});
    Wait([&] { return grant->done; });
    ASSERT_EQ(grant->status, 303) << grant->text;
    redirect = http.Get(grant->Header("location"));
  }

  TempDir dir;
  ServerProcess server{dir.Path()};
  http::CurlHttp http;
  preferences::MemoryPreferences stored;
  std::string opened;  // the address the browser was asked to open
  std::shared_ptr<http::WebRequest> redirect;
  social::StandInSocialNetwork network{http, stored, server.Url("/social/"),
                                       [this](const std::string& url) {
                                         opened = url;
                                         return true;
                                       },
                                       [] { return 0.0; }};
};

TEST_F(BrowserSignInTest, TheAccountChosenInTheBrowserIsSignedIn) {
  auto result = network.LogInWithReadPermissions({"public_profile", "user_friends"});
  ChooseAndAllow();
  Wait([&] { return result->done && redirect->done; });
  EXPECT_TRUE(result->Ok()) << result->error;
  EXPECT_NE(redirect->text.find("You are signed in"), std::string::npos);
  EXPECT_TRUE(network.IsLoggedIn());
  EXPECT_EQ(network.CurrentAccessToken().userId, "100002");
  auto me = network.Graph("/me?fields=first_name");
  Wait([&] { return me->done; });
  EXPECT_EQ(me->dictionary.value("first_name", ""), "Bea");
}

TEST_F(BrowserSignInTest, AnAnswerToAnotherRequestIsRefusedAndNothingIsKept) {
  auto result = network.LogInWithReadPermissions({"public_profile", "user_friends"});
  ChooseAndAllow("forged-state");
  Wait([&] { return result->done; });
  EXPECT_FALSE(result->Ok());
  EXPECT_NE(result->error.find("not this game's"), std::string::npos) << result->error;
  EXPECT_FALSE(network.IsLoggedIn());
  EXPECT_FALSE(stored.HasKey("socialAccessToken"));
}

}  // namespace
}  // namespace tabuleiro::tests
