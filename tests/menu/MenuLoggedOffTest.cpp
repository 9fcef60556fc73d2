// An account login that watches for a later login of the account on another device, and the
// log-off it makes then, on a scripted back end and the virtual clock.
#include <gtest/gtest.h>

#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "tests/menu/MenuFixture.h"
#include "tests/support/ScriptedHttp.h"

namespace tabuleiro::tests {
namespace {

class MenuLoggedOffTest : public MenuFixture {
 protected:
  MenuLoggedOffTest() {
    http = &scripted;
    prefs.SetString(keys::kIdLanguage, "Portugues");
    scripted.AnswerOthers("");
    scripted.Answer("RegisterUser", "11_500");
    scripted.Answer("LoginBDFB", "4");
    scripted.Answer("AnotherLogged", "0");
    Start();
  }
  QueryManager& Query() { return *Object("QueryObject").GetComponent<QueryManager>(); }
  void LogIn(const std::string& fb) {
    Query().StartRoutine(Query().GetUserData("Ana", fb), "GetUserData");
    engine->RunFor(0.1, kFrame);
  }

  ScriptedHttp scripted{[this] { return engine ? engine->time().time : 0.0; }};
};

TEST_F(MenuLoggedOffTest, AnAccountLoginAsksEverySixTenthsOfASecondUntilAnotherLoginLogsItOff) {
  LogIn("100001");
  ASSERT_EQ(scripted.Count("LoginBDFB"), 1u);
  EXPECT_EQ(scripted.SentNamed("LoginBDFB")[0].Field("device"), "6");
  EXPECT_EQ(prefs.GetInt(keys::kDevicelogged), 4);
  engine->RunFor(3, kFrame);
  const std::vector<SentRequest> asked = scripted.SentNamed("AnotherLogged");
  ASSERT_GE(asked.size(), 4u);
  for (std::size_t i = 1; i < asked.size(); ++i)
    EXPECT_NEAR(asked[i].sentAt - asked[i - 1].sentAt, QueryManager::kAnotherLoggedPeriod, 2.5 * kFrame);
  EXPECT_EQ(asked.back().Field("device"), "4");
  EXPECT_FALSE(Shown("PanelLoggedOff"));

  // The account signs in elsewhere: this device signs out of it and says why, in its language.
  scripted.Answer("AnotherLogged", "1");
  engine->RunFor(1, kFrame);
  EXPECT_TRUE(Shown("PanelLoggedOff"));
  EXPECT_EQ(TextBelow("PanelLoggedOff", "Title"), "Sessão terminada");
  EXPECT_TRUE(engine->log().Contains("Logged out of the social network"));
  const std::size_t total = scripted.Count("AnotherLogged");
  engine->RunFor(2, kFrame);
  EXPECT_EQ(scripted.Count("AnotherLogged"), total);
  Press("ButtonLoggedOffOk");
  EXPECT_FALSE(Shown("PanelLoggedOff"));
}

TEST_F(MenuLoggedOffTest, ANewLoginOnThisDeviceEndsTheWatchOfTheLastOne) {
  LogIn("100001");
  engine->RunFor(1, kFrame);
  // A change of user: the last account's watch would take the new login for another device's.
  scripted.Answer("LoginBDFB", "9");
  scripted.Answer("RegisterUser", "12_500");
  LogIn("100003");
  EXPECT_EQ(scripted.Count("LoginBDFB"), 2u);
  EXPECT_EQ(prefs.GetInt(keys::kDevicelogged), 9);
  const std::size_t before = scripted.Count("AnotherLogged");
  engine->RunFor(2, kFrame);
  EXPECT_LE(scripted.Count("AnotherLogged") - before, 4u);  // one watch, not two
  EXPECT_EQ(scripted.SentNamed("AnotherLogged").back().Field("id_player"), "12");
  EXPECT_FALSE(Shown("PanelLoggedOff"));
  // An anonymous login watches nothing.
  const std::size_t total = scripted.Count("AnotherLogged");
  Query().LoginAnonim();
  engine->RunFor(2, kFrame);
  EXPECT_EQ(scripted.Count("AnotherLogged"), total);
}

}  // namespace
}  // namespace tabuleiro::tests
