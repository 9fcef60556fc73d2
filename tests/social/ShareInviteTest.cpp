// Shares and invitations from the menu, signed in as ana on a running tabuleiro-server: what lands
// in the social network stand-in's data, the permission to post asked in the browser first, the
// success panel only for what was sent, and the invite list's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/scene/GameScene.h"
#include "app/scene/MenuScene.h"
#include "backend/BackendSettings.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/files/DataFolder.h"
#include "platform/http/CurlHttp.h"
#include "platform/preferences/MemoryPreferences.h"
#include "platform/social/StandInSocialNetwork.h"
#include "social/CanvasManager.h"
#include "social/FBManager.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

using json = nlohmann::json;
constexpr double kFrame = 1.0 / 30;

// Finds a parameter by its name together with the mark before it, so "scope" does not match inside
// a longer name. For "?scope=a%2Cb" the mark is one character and the "=" another, hence the 2
// added to the name's length; the escaped part "a%2Cb" comes back as "a,b". A missing parameter
// gives an empty string.
std::string QueryValue(const std::string& url, const std::string& name) {
  std::size_t at = url.find("&" + name + "=");
  if (at == std::string::npos) at = url.find("?" + name + "=");
  if (at == std::string::npos) return {};
  const std::size_t start = at + name.size() + 2;
  // For the last parameter find returns npos, and substr cuts the oversized length down to the end
  // of the address.
  const std::string escaped = url.substr(start, url.find('&', start) - start);
  std::string out;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    // An escape needs two more characters after the percent sign; a cut one at the end is copied
    // as it stands. The loop's own step passes the sign and the 2 added below passes the digits. A
    // plus sign stays a plus sign.
    if (escaped[i] == '%' && i + 2 < escaped.size()) {
      out += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += escaped[i];
    }
  }
  return out;
}

class ShareInviteTest : public ::testing::Test {
 protected:
  // Signs ana in before the menu scene is loaded, so the scene starts with a session in place.
  // Each test then begins once the menu has noticed the login and loaded the friends.
  void SetUp() override {
    // The language is set before anything is built because the tests compare English texts and the
    // English played page.
    prefs.SetString(keys::kIdLanguage, "English");
    engine = std::make_unique<engine::Engine>(
        engine::Services{.preferences = &prefs, .dataFolder = &folder, .http = &http, .social = &network});
    engine->scenes().Register(scene::kMenuSceneName, [this](engine::Engine& e, engine::SceneObject& root) {
      menu = scene::BuildMenuScene(e, root);
    });
    auto signedIn = network.LogInAsTestAccount("ana");
    ASSERT_TRUE(StepUntil([&] { return signedIn->done; }));
    ASSERT_TRUE(signedIn->Ok()) << signedIn->error;
    engine->LoadScene(scene::kMenuSceneName);
    ASSERT_TRUE(StepUntil([&] { return menu.fbManager->LoggedBefore && menu.fbManager->friendsLoaded; }));
  }

  // The qualified call is needed, since this member hides the free function of the same name and
  // would otherwise call itself.
  bool StepUntil(const std::function<bool()>& done) { return tests::StepUntil(*engine, done, kFrame); }
  // A routine that has not started counts as settled too, so the click that starts it must be
  // stepped first, as Click does.
  bool Settled(const char* routine) {
    return StepUntil([&] { return !menu.fbManager->IsRunning(routine); });
  }
  // A click is only queued, so one step follows to have it handled before the test looks at the
  // result.
  void Click(const std::string& name) {
    engine->QueueClick(*menu.canvas.Named(name));
    engine->Step(kFrame);
  }
  engine::SceneObject& Object(const std::string& name) { return *engine->Find(name); }
  std::string LogText() const {
    std::string text;
    for (const std::string& line : engine->log().Lines()) text += line + "\n";
    return text;
  }

  // The consent page's answer, as the person in the browser gives it, and the browser following
  // the redirect to the game.
  void Consent(bool allow, const std::string& account = "ana") {
    // The address must have been asked for already, because the whole form below is read back out
    // of it.
    ASSERT_FALSE(opened.empty());
    // The values the game put in the address go back unchanged, as a consent page would send them.
    // Only the account and the yes or no are the test's own choice.
    auto grant = http.PostForm(server.Url("/social/dialog/grant"),
                               {{"redirect_uri", QueryValue(opened, "redirect_uri")},
                                {"state", QueryValue(opened, "state")},
                                {"code_challenge", QueryValue(opened, "code_challenge")},
                                {"scope", QueryValue(opened, "scope")},
                                {"account", account},
                                {"allow", allow ? "1" : "0"}});
    ASSERT_TRUE(StepUntil([&] { return grant->done; }));
    ASSERT_EQ(grant->status, 303) << grant->text;
    // The redirect is started but not waited for. It is kept in the list so that the request
    // outlives this call while the test steps on until its routine has ended.
    redirects.push_back(http.Get(grant->Header("location")));
  }

  // The stand-in's data as it keeps it: "requests" and "shares".
  json Sent() const {
    // The file is read afresh at each call, so a result fetched before a share does not grow with
    // it; tests call this again after every action.
    std::ifstream in(dir.Path() / "social.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
  }

  // The order of these members is the order of setup. The server needs the folder, and the host
  // variable needs the server's address before SetUp creates the engine. The engine holds pointers
  // to the preferences, folder, http and network, so it is declared after them and destroyed
  // before them.
  TempDir dir;
  ServerProcess server{dir.Path()};
  ScopedEnvironment host{BackendSettings::kHostVariable, server.Url("/").c_str()};
  TempDir deviceDir;
  files::DataFolder folder{deviceDir.Path()};
  preferences::MemoryPreferences prefs;
  http::CurlHttp http;
  // What the opener below answers: false plays a browser that could not be opened. The address is
  // recorded in either case.
  bool browserOpens = true;
  std::string opened;  // the address the browser was asked to open
  std::vector<std::shared_ptr<http::WebRequest>> redirects;
  social::StandInSocialNetwork network{http, prefs, server.Url("/social/"),
                                       [this](const std::string& url) {
                                         opened = url;
                                         return browserOpens;
                                       },
                                       [] { return 0.0; }};
  std::unique_ptr<engine::Engine> engine;
  scene::MenuScene menu;
};

TEST_F(ShareInviteTest, AShareAsksForThePermissionToPostOnceAndOnlyASentOneShowsTheSuccessPanel) {
  // The share controls show while logged in.
  EXPECT_TRUE(Object("ButtonShareStart").activeInHierarchy());
  EXPECT_TRUE(Object("ButtonShareRank").activeSelf());

  // The browser cannot open, then the person cancels: nothing is shared or shown.
  browserOpens = false;
  Click("ButtonShareStart");
  ASSERT_TRUE(Settled("ShareClickStart"));
  browserOpens = true;
  // The failed attempt recorded its address as well. Clearing it makes Consent prove that the
  // second click asked again instead of using the old address.
  opened.clear();
  Click("ButtonShareStart");
  Consent(false);
  ASSERT_TRUE(Settled("ShareClickStart"));
  EXPECT_NE(QueryValue(opened, "scope").find("publish_actions"), std::string::npos) << opened;
  EXPECT_TRUE(Sent()["shares"].empty());
  EXPECT_FALSE(Object("PanelSuccess").activeSelf());

  // Allowed: the start page is shared from ana's account and the success panel shows.
  opened.clear();
  Click("ButtonShareStart");
  Consent(true);
  ASSERT_TRUE(Settled("ShareClickStart"));
  json shares = Sent()["shares"];
  ASSERT_EQ(shares.size(), 1u) << LogText();
  // 100001 is ana's id on the network, the same one the access token is checked for below.
  EXPECT_EQ(shares[0]["from"], "100001");
  EXPECT_EQ(shares[0]["fields"]["link"], server.Url("/Zuvani/nuvi/index.html"));
  EXPECT_TRUE(Object("PanelSuccess").activeSelf());
  EXPECT_TRUE(network.IsLoggedIn());
  EXPECT_EQ(network.CurrentAccessToken().userId, "100001");

  // The permission is held now: the next share needs no browser.
  Click("ButtonSuccessOk");
  // Emptied before the clicks and checked after the routine has ended: if it is still empty, no
  // browser was asked for.
  opened.clear();
  Click("ButtonRank");
  Click("ButtonShareRank");
  ASSERT_TRUE(Settled("ShareRank"));
  EXPECT_TRUE(opened.empty());
  shares = Sent()["shares"];
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[1]["fields"]["link"], server.Url("/Zuvani/nuvi/Share/indexrank.php"));
  EXPECT_TRUE(Object("PanelSuccess").activeSelf());

  // The shared pages exist and carry what the network shows with the link.
  for (const char* page :
       {"/Zuvani/nuvi/index.html", "/Zuvani/nuvi/Share/indexwin.php", "/Zuvani/nuvi/Share/indexrank.php",
        "/Share/indexplayeden.php", "/Share/indexplayedpt.php", "/Share/indexplayedgt.php",
        "/Share/indexplayedkr.php"}) {
    auto answer = http.Get(server.Url(page));
    ASSERT_TRUE(StepUntil([&] { return answer->done; }));
    EXPECT_EQ(answer->status, 200) << page;
    EXPECT_NE(answer->text.find("<meta name=\"description\""), std::string::npos) << page;
    EXPECT_NE(answer->text.find("<title>"), std::string::npos) << page;
  }
}

TEST_F(ShareInviteTest, TheLevelIsSharedWithTheUploadedScreenOnAPageThatShowsIt) {
  // The length is passed because the literal holds zero bytes; without it the string would end at
  // the first of them.
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);
  // Stands in for the real screen capture: it writes the fixed bytes to the path it is given and
  // reports success, which gives the upload a file to send.
  engine->screen().capture = [png](const std::string& path) {
    std::ofstream(path, std::ios::binary) << png;
    return true;
  };
  // The current variant is 2, so the level quoted in the share must be the one stored under the
  // level key with "2" appended.
  prefs.SetInt(keys::kTipoJogo, 2);
  // The player's id may still be zero when SetUp ends, so the test steps until it has been filled
  // in.
  ASSERT_TRUE(StepUntil([&] { return prefs.GetInt(keys::kIdPlayer) != 0; }));
  Click("ButtonProfile");
  Click("ButtonShareLevelUp");
  // The address is not expected straight after this click, so the test steps until the browser is
  // asked; Consent would fail on an empty address.
  ASSERT_TRUE(StepUntil([&] { return !opened.empty(); })) << LogText();
  Consent(true);
  ASSERT_TRUE(Settled("ShareLevelUp"));
  const json shares = Sent()["shares"];
  ASSERT_EQ(shares.size(), 1u) << LogText();
  const json& fields = shares[0]["fields"];
  // The picture's name is not known beforehand. It is read from the query object after the share,
  // and the link and the picture address must both carry it.
  const std::string image = menu.backend.query->image;
  EXPECT_EQ(fields["link"], server.Url("/Zuvani/nuvi/index.html?image=" + image));
  EXPECT_EQ(fields["picture"], server.Url("/Zuvani/nuvi/images/" + image));
  // The level quoted is the current variant's, as the back end's record left it.
  EXPECT_EQ(fields["description"],
            "Now I am in level " + std::to_string(prefs.GetInt(std::string(keys::kLevel) + "2")));
  EXPECT_EQ(fields["caption"], "I elevated my level, can You catch me?");
  EXPECT_TRUE(Object("ButtonShareLevelUp").activeSelf());  // back once the capture is over

  auto page = http.Get(fields["link"].get<std::string>());
  ASSERT_TRUE(StepUntil([&] { return page->done; }));
  EXPECT_NE(page->text.find("<img src=\"/Zuvani/nuvi/images/" + image + "\""), std::string::npos)
      << page->text;
  // A name the server never gave out shows no picture.
  auto forged = http.Get(server.Url("/Zuvani/nuvi/index.html?image=%22%3E%3Cscript%3E"));
  ASSERT_TRUE(StepUntil([&] { return forged->done; }));
  EXPECT_EQ(forged->status, 200);
  EXPECT_EQ(forged->text.find("<img"), std::string::npos);
  EXPECT_EQ(forged->text.find("<script"), std::string::npos);
}

TEST_F(ShareInviteTest, AMatchResultSharesTheWinOrThePlayedPageOfTheSharePageSite) {
  // The share pages get a host different from the server's, so the links show which base address
  // each result uses: the win page stays on the server and the played page moves to this site.
  ScopedEnvironment pages{BackendSettings::kSharePagesVariable, "http://pages.test/"};
  engine->scenes().Register(scene::kGameSceneName, [](engine::Engine& e, engine::SceneObject& root) {
    scene::BuildGameScene(e, root);
  });
  const std::pair<const char*, std::string> results[] = {
      {"PanelWin", server.Url("/Zuvani/nuvi/Share/indexwin.php")},
      {"PanelLose", "http://pages.test/Share/indexplayeden.php"}};
  for (const auto& [panel, link] : results) {
    engine->LoadScene(scene::kGameSceneName);
    engine->Step(kFrame);
    engine::SceneObject& result = Object(panel);
    // The button is looked up under its own panel, because each of the two panels has a
    // ButtonShare. The panel has not been activated yet, so the button's own flag is checked and
    // not its visibility.
    engine::SceneObject* share = result.FindDescendant("ButtonShare");
    ASSERT_TRUE(share != nullptr && share->activeSelf()) << panel;
    result.SetActive(true);
    // Shares of the earlier round stay in the data, so the check is for one more than before: from
    // 0 to 1 for the win, then from 1 to 2 for the loss.
    const std::size_t before = Sent()["shares"].size();
    opened.clear();
    // Click looks names up on the menu's canvas, so a button of the game scene has to be queued
    // directly.
    engine->QueueClick(*share->GetComponent<engine::Button>());
    engine->Step(kFrame);
    if (!opened.empty()) Consent(true);  // the first share asks for the permission
    // Fetched anew in each round, since loading the scene builds its objects again; the menu's own
    // manager is not the one that shares here.
    FBManager& fb = *Object("FBManager").GetComponent<FBManager>();
    // Which of the two routines runs depends on the panel. Waiting for both to be idle serves
    // either round.
    ASSERT_TRUE(StepUntil([&] { return !fb.IsRunning("ShareWin") && !fb.IsRunning("SharePlayed"); }));
    const json shares = Sent()["shares"];
    ASSERT_EQ(shares.size(), before + 1) << panel << LogText();
    EXPECT_EQ(shares.back()["fields"]["link"], link);
    EXPECT_TRUE(Object("PanelShared").activeSelf()) << panel;
  }
}

TEST_F(ShareInviteTest, AnotherAccountChosenForThePermissionIsAChangeOfUserAndSharesNothing) {
  Click("ButtonShareStart");
  // The session belongs to ana, but the consent is given as bea. The routine has to end without a
  // share, although the permission itself was granted.
  Consent(true, "bea");
  ASSERT_TRUE(Settled("ShareClickStart"));
  EXPECT_TRUE(Sent()["shares"].empty());
  EXPECT_FALSE(Object("PanelSuccess").activeSelf());
  // The new user's name arrives some steps after the routine has settled, so it is waited for and
  // not checked at once.
  ASSERT_TRUE(StepUntil([&] { return prefs.GetString(keys::kCompleteName) == "Bea"; })) << LogText();
  EXPECT_EQ(network.CurrentAccessToken().userId, "100002");

  // Bea's only friend plays already: the invite list says so.
  ASSERT_TRUE(StepUntil([&] { return menu.fbManager->friendsLoaded; }));
  Click("ButtonProfile");
  Click("ButtonFriends");
  Click("ButtonInviteFriends");
  ASSERT_TRUE(Settled("LoadInvitableFriends"));
  EXPECT_TRUE(Object("PanelMessage").activeSelf());
  EXPECT_EQ(Object("PanelMessage").Child(1)->GetComponent<engine::Text>()->text,
            "All your friends play already.");
}

TEST(PlayedPageTest, EachLanguageHasItsPageAndAnyOtherTheKriolusOne) {
  const std::pair<const char*, const char*> pages[] = {{"English", "Share/indexplayeden.php"},
                                                       {"Portugues", "Share/indexplayedpt.php"},
                                                       {"Francais", "Share/indexplayedgt.php"},
                                                       {"Kriolu", "Share/indexplayedkr.php"},
                                                       {"", "Share/indexplayedkr.php"}};
  for (const auto& [language, page] : pages) EXPECT_EQ(FBManager::PlayedPage(language), page) << language;
}

TEST_F(ShareInviteTest, TheInviteListShowsTheFriendsWhoDoNotPlayAndItsRequestsLandOnTheNetwork) {
  Click("ButtonProfile");
  Click("ButtonFriends");
  Click("ButtonInviteFriends");
  CanvasManager& screens = *Object("FBManager").GetComponent<CanvasManager>();
  // The end of the routine does not promise the pictures, so the wait below also asks for an image
  // in each of the two rows. The size is tested first, so an incomplete list does not pass.
  ASSERT_TRUE(Settled("LoadInvitableFriends"));
  // The rows: ana's friends who do not play, with their full names and pictures.
  ASSERT_TRUE(StepUntil([&] {
    const auto rows = screens.InviteRows();
    return rows.size() == 2 && std::all_of(rows.begin(), rows.end(), [](engine::SceneObject* row) {
             return row->Child(1)->GetComponent<engine::Image>()->picture != nullptr;
           });
  })) << LogText();
  const std::vector<engine::SceneObject*> rows = screens.InviteRows();
  // A row is named after its friend's id, and that id is what the row's request is addressed to.
  EXPECT_EQ(rows[0]->name(), "100004");
  EXPECT_EQ(rows[0]->Child(0)->GetComponent<engine::Text>()->text, "Dina Fortes");
  EXPECT_EQ(rows[1]->Child(0)->GetComponent<engine::Text>()->text, "Edu Semedo");
  EXPECT_TRUE(Object("PanelInvite").activeSelf());

  // A row asks its friend to play: sent, with the success panel.
  engine->QueueClick(*rows[0]->FindDescendant("ButtonInviteToPlay")->GetComponent<engine::Button>());
  engine->Step(kFrame);
  ASSERT_TRUE(Settled("InvitetoPlay"));
  json requests = Sent()["requests"];
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["to"], json::array({"100004"}));
  EXPECT_EQ(requests[0]["fields"]["message"], "Desafio-te para uma partida de Nuvi Game");
  EXPECT_TRUE(Object("PanelSuccess").activeSelf());
  Click("ButtonSuccessOk");

  // Everyone on the list at once; this request shows no panel.
  Click("ButtonInviteAll");
  ASSERT_TRUE(Settled("InviteFriends"));
  requests = Sent()["requests"];
  ASSERT_EQ(requests.size(), 2u);
  // Both friends go into one request, in the order of the rows, so the count rises by one and not
  // by two.
  EXPECT_EQ(requests[1]["to"], json::array({"100004", "100005"}));
  EXPECT_EQ(requests[1]["fields"]["message"], "Test Message");
  EXPECT_FALSE(Object("PanelSuccess").activeSelf());

  // A request the network refuses (cid is not ana's friend) shows nothing.
  menu.fbManager->InvitetoPlay("100003");
  ASSERT_TRUE(Settled("InvitetoPlay"));
  EXPECT_EQ(Sent()["requests"].size(), 2u);
  EXPECT_FALSE(Object("PanelSuccess").activeSelf());
  EXPECT_TRUE(engine->log().Contains("Invite failed"));
}

}  // namespace
}  // namespace tabuleiro::tests
