// Whole sessions of the game's back-end client against a running tabuleiro-server: two devices
// log in, play, challenge each other, look at rankings, news, updates and pictures, and keep their
// loops going while the server goes down and comes back.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "backend/NewPostManager.h"
#include "backend/QueryManager.h"
#include "backend/Ranking.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/http/CurlHttp.h"
#include "platform/preferences/MemoryPreferences.h"
#include "platform/social/StandInSocialNetwork.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

// The smallest picture the server takes: a PNG signature and a header chunk.
const std::string kPicture = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);

// Counts the answered requests by name, passing everything to the real client.
class CountingHttp : public http::Http {
 public:
  // Each send goes straight to the inner client, and the request it returns is filed by Keep under
  // its URL, so Answered can look at its outcome later.
  std::shared_ptr<http::WebRequest> Get(const std::string& url) override { return Keep(url, inner.Get(url)); }
  std::shared_ptr<http::WebRequest> PostForm(const std::string& url, const http::FormFields& fields,
                                             const http::Headers& headers) override {
    return Keep(url, inner.PostForm(url, fields, headers));
  }
  std::shared_ptr<http::WebRequest> Upload(const std::string& url, const http::FormFields& fields,
                                           const std::string& fileField, const std::string& fileName,
                                           const std::string& fileBytes,
                                           const http::Headers& headers) override {
    return Keep(url, inner.Upload(url, fields, fileField, fileName, fileBytes, headers));
  }
  void Poll() override { inner.Poll(); }
  // Goes through the kept requests anew on each call and counts those that are done and ok, so
  // failed and waiting ones are left out. The "=" in the suffix makes the whole name match:
  // "Online" does not count a URL ending in "=PutOnline".
  int Answered(const std::string& name) const {
    int count = 0;
    for (const auto& [url, request] : sent_)
      count += url.ends_with("=" + name) && request->done && request->ok;
    return count;
  }

  http::CurlHttp inner;

 private:
  std::shared_ptr<http::WebRequest> Keep(const std::string& url, std::shared_ptr<http::WebRequest> request) {
    // The shared pointer keeps the request alive after its sender drops it, so it can still be
    // counted.
    sent_.emplace_back(url, request);
    return request;
  }
  // Nothing is removed, so counts run from the creation of the device. A test that wants only
  // later answers must note the count first and compare with it.
  std::vector<std::pair<std::string, std::shared_ptr<http::WebRequest>>> sent_;
};

// One device: its preferences (with its secret), its client and a menu scene with "QueryObject";
// signed in to the server's social stand-in as `account` when one is given.
struct Device {
  // Signs in first, then registers and loads the scene, because the scene's hooks and the stored
  // id depend on socialId. The lambdas capture `this`, so a Device must stay where it was built.
  explicit Device(const std::string& host, const std::string& account = {})
      : social(http.inner, preferences, host + "social/", nullptr, [] { return 0.0; }) {
    if (!account.empty()) {
      auto signedIn = social.LogInAsTestAccount(account);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!signedIn->done && std::chrono::steady_clock::now() < deadline) {
        engine.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // An EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
      // constructor. After a failed sign-in the setup carries on, with the failure reported.
      EXPECT_TRUE(signedIn->Ok()) << signedIn->error;
      socialId = social.CurrentAccessToken().userId;
    }
    // The host is copied into the factory because it runs after this statement, when the scene is
    // loaded.
    engine.scenes().Register("Menu", [this, host](engine::Engine&, engine::SceneObject& root) {
      engine::SceneObject& holder = root.AddChild("QueryObject");
      query = &holder.AddComponent<QueryManager>(
          BackendSettings{host, BackendSettings::DefaultAILearnerUrl(host)});
      // An anonymous device has an empty socialId and keeps the hook's default.
      if (!socialId.empty()) query->hooks.socialLoggedIn = [] { return true; };
      // The hooks only record what they are given, so tests can wait for a list to fill.
      // Challenges, rooms and shared pictures pile up, while friendsOnline holds just the latest
      // states.
      query->hooks.apanharDesafio = [this](const std::string& record) { challenges.push_back(record); };
      query->hooks.splitDados = [this](const std::string& records) { rooms.push_back(records); };
      query->hooks.putOnlines = [this](const std::vector<std::string>& states) { friendsOnline = states; };
      query->hooks.shareLevelUp = [this](const std::string& image) {
        shared.push_back(query->PictureUrl(image));
      };
      query->PanelUpdate = &root.AddChild("PanelUpdate");
      query->PanelUpdate->SetActive(false);
    });
    // Stored before the scene loads, so the client's components already find the id when they
    // start.
    if (!socialId.empty()) preferences.SetString(keys::kFbORappleID, socialId);
    engine.LoadScene("Menu");
    engine.Step(1.0 / 60);
  }
  int Int(std::string_view key) const { return preferences.GetInt(key); }

  // The order of these members matters: social and engine are given references or pointers to
  // preferences and http, so those two must be built first and destroyed last.
  preferences::MemoryPreferences preferences;
  CountingHttp http;
  social::StandInSocialNetwork social;
  engine::Engine engine{{.preferences = &preferences, .http = &http, .social = &social}};
  std::string socialId;  // the account's id on the social network
  QueryManager* query = nullptr;
  std::vector<std::string> challenges, rooms, friendsOnline, shared;
};

// Gives each test a server process of its own over a fresh directory. Calling Start again replaces
// the process but keeps the directory, which is how a test sees what survives a restart.
class SessionServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.Path() / "news");
    // The stream is a temporary that closes at the end of the statement, so the whole picture is
    // on disk before the server starts.
    std::ofstream(dir_.Path() / "news" / "post.png", std::ios::binary) << kPicture;
    Start(0);
  }
  void Start(int port) {
    // The new process is created before the assignment releases the old one, so a server still
    // holding the port must be killed before Start is called with that port. The version arguments
    // are what the update and news checks rely on.
    server_ = std::make_unique<tests::ServerProcess>(
        dir_.Path(), port, std::vector<std::string>{"--latest-version", "6", "--news-version", "1"});
    // A Device copies the host when it is built, so this change reaches only later devices.
    // Existing ones find a restarted server only on the same port.
    host_ = server_->Url("/");
  }
  // Steps every device in frames of `dt` (virtual time) until `done`; the server answers in real
  // time, and the wall-clock limit only keeps a broken run from hanging.
  bool StepUntil(std::initializer_list<Device*> devices, const std::function<bool()>& done,
                 double dt = 0.05) {
    // Done is tested before the deadline, so a condition that already holds costs no frame and one
    // met at the last moment still counts. With the default dt each pass moves 50 ms of virtual
    // time for a sleep of 1 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      for (Device* device : devices) device->engine.Step(dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Runs a fixed stretch of virtual time with no condition: 1.5 seconds at the default dt is about
  // 30 frames.
  void StepFor(std::initializer_list<Device*> devices, double seconds, double dt = 0.05) {
    for (double t = 0; t < seconds; t += dt) {
      for (Device* device : devices) device->engine.Step(dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // An account login, done when its three records and its presence have been answered.
  bool LogIn(Device& device, const std::string& name) {
    // The wait below uses counts that start with the device, so LogIn suits only its first login.
    // On a later one the old answers would satisfy it at once.
    device.query->StartRoutine(device.query->GetUserData(name, device.socialId), "GetUserData");
    return StepUntil({&device}, [&] {
      return device.http.Answered("GetPlayerModalidade") >= 3 && device.http.Answered("OnlineNow") >= 1 &&
             device.http.Answered("PutOnline") >= 1 && device.http.Answered("Register_Bot") >= 1;
    });
  }
  // Waits for the routine to stop, whether it succeeded or not, and returns true at once if no
  // routine of that name is running. Callers check the effect afterwards.
  bool Settle(Device& device, const char* routine) {
    return StepUntil({&device}, [&] { return !device.query->IsRunning(routine); });
  }

  // Declared before the server so that it is destroyed after it, and the directory outlives the
  // process using it.
  tests::TempDir dir_;
  std::unique_ptr<tests::ServerProcess> server_;
  std::string host_;
};

// One long session whose steps build on each other: the match gives Ana the 16 points the ranking
// later shows, and the login leaves Rui polling for the challenge. Moving a step can break those
// after it.
TEST_F(SessionServerTest, LoginsRecordsChallengesPresenceBotsRankingsNewsUpdatesAndPictures) {
  // Anonymous registration and login: the three records come back as new ones.
  Device phone(host_);
  phone.preferences.SetString(keys::kP1Name, "Lia");
  phone.query->LoginAnonim();
  ASSERT_TRUE(StepUntil({&phone}, [&] {
    return phone.http.Answered("GetPlayerModalidade") == 3 && phone.http.Answered("OnlineNow") == 1;
  }));
  EXPECT_GT(phone.Int(keys::kIdPlayer), 0);
  EXPECT_EQ(phone.Int(keys::kMoeda), 500);
  EXPECT_EQ(phone.preferences.GetString(keys::kCompleteName), "Lia");
  // The test sets no secret, so this one was made on the way through the login.
  EXPECT_EQ(phone.preferences.GetString(keys::kDeviceSecret).size(), 64u);
  for (int variant = 0; variant < 3; ++variant)
    EXPECT_EQ(phone.Int(keys::PerVariant(keys::kLevel, variant)), 1);
  EXPECT_EQ(phone.http.Answered("OnlineNow"), 1);
  EXPECT_EQ(phone.http.Answered("PutOnline"), 0);

  // Account logins of two friends.
  Device ana(host_, "ana"), rui(host_, "bea");
  ASSERT_TRUE(LogIn(ana, "Ana"));
  ASSERT_TRUE(LogIn(rui, "Rui"));
  EXPECT_EQ(ana.Int(keys::kDevicelogged), 6);
  const int anaId = ana.Int(keys::kIdPlayer);

  // A won online match of Seca with a stake of 50.
  ana.query->StartRoutine(ana.query->InserirModalidade(1), "InserirModalidade");
  ana.preferences.SetInt(keys::PerVariant(keys::kTipoJogo, 1), 1);
  ana.query->SetPlayerMoeda(-50);
  // The first update ends before the next begins, so the two changes go out as separate requests
  // and the count below reaches 2.
  ASSERT_TRUE(Settle(ana, "UpdateMoeda"));
  ana.query->SetPlayerMoeda(100);
  ana.query->SetPlayerModali(1, "vitoria", 1);
  ana.query->SetPlayerModali(1, "pontos", 16);
  ana.preferences.SetInt(keys::kTipoJogo, 1);
  ana.query->SetJogoCompleto(1);
  ana.query->CallOneMoreGame();
  ASSERT_TRUE(StepUntil({&ana}, [&] {
    return ana.http.Answered("UpdateMoeda") == 2 && ana.http.Answered("SetPlayerModalidade") == 2 &&
           ana.http.Answered("OneMoreGamePlayed") == 1;
  }));
  // The value is added, not stored: level 1 becomes 2, as the new device reads back below.
  ana.query->SetPlayerModali(1, "level", 1);
  ASSERT_TRUE(StepUntil({&ana}, [&] { return ana.http.Answered("SetPlayerModalidade") == 3; }));

  // The same account on a new device of its own restores what the server kept.
  {
    Device again(host_, "ana");
    // Besides this secret and the social id, the new device starts with empty preferences, so the
    // values checked below came with its login.
    again.preferences.SetString(keys::kDeviceSecret, ana.preferences.GetString(keys::kDeviceSecret));
    ASSERT_TRUE(LogIn(again, "Ana"));
    EXPECT_EQ(again.Int(keys::kIdPlayer), anaId);
    // 500 at registration, less the stake of 50, plus the 100 won.
    EXPECT_EQ(again.Int(keys::kMoeda), 550);
    EXPECT_EQ(again.Int(keys::PerVariant(keys::kPontos, 1)), 16);
    EXPECT_EQ(again.Int(keys::PerVariant(keys::kLevel, 1)), 2);
    EXPECT_EQ(again.Int(keys::PerVariant(keys::kVitoria, 1)), 1);
    // Variant 2 was never played, so it keeps its starting level.
    EXPECT_EQ(again.Int(keys::PerVariant(keys::kLevel, 2)), 1);
  }

  // Ana challenges Rui, whose polling finds it; he accepts and both get the same room.
  ana.preferences.SetInt(keys::kAposta, 20);
  ana.query->Convidar("100002");
  ASSERT_TRUE(StepUntil({&ana, &rui}, [&] { return !rui.challenges.empty(); }));
  EXPECT_TRUE(rui.challenges[0].starts_with("100001_1_")) << rui.challenges[0];
  // Gives the polling a full recheck interval, so that the next check shows it ended and was not
  // merely between two turns.
  StepFor({&ana, &rui}, QueryManager::kConviteRecheck);
  EXPECT_FALSE(rui.query->IsRunning("VerificaConvite"));  // a challenge ends the polling
  rui.query->StartRoutine(rui.query->AceitarDesafio("100001"), "AceitarDesafio");
  ASSERT_TRUE(StepUntil({&ana, &rui}, [&] { return !rui.rooms.empty() && !ana.rooms.empty(); }));
  const std::string room = rui.rooms[0].substr(0, rui.rooms[0].find('+'));
  EXPECT_TRUE(room.starts_with("100001_1_desafio")) << room;
  // Each side's record names the other player and the rest is shared. The nine characters
  // "100001_1_" are cut from Rui's room and "100002_1_" is put in front, so "100001_1_desafio..."
  // becomes "100002_1_desafio...".
  EXPECT_EQ(ana.rooms[0], "100002_1_" + room.substr(std::string("100001_1_").size()) + "+");
  EXPECT_TRUE(ana.query->IsRunning("VerificaConvite"));

  // Presence: Rui's friends screen sees Ana online.
  rui.query->IdFBs = "100001-fbNobody-";
  rui.query->OnTelaPlayFriends(true);
  ASSERT_TRUE(StepUntil({&ana, &rui}, [&] { return !rui.friendsOnline.empty(); }));
  ASSERT_EQ(rui.friendsOnline.size(), 3u);
  // States come in the order of the ids: the first is Ana, the second an id nobody has.
  EXPECT_NE(rui.friendsOnline[0], "0");
  EXPECT_EQ(rui.friendsOnline[1], "0");
  rui.query->OnTelaPlayFriends(false);

  // A bot opponent handed out, taken and freed.
  ana.query->StartRoutine(ana.query->GetBotData(), "GetBotData");
  ASSERT_TRUE(Settle(ana, "GetBotData"));
  const int bot = ana.Int(keys::kIdAdversario);
  EXPECT_GT(bot, 0);
  EXPECT_FALSE(ana.preferences.GetString(keys::kNameAdvers).empty());
  ana.query->StartRoutine(ana.query->SetBotBusy(bot, 1), "SetBotBusy");
  ASSERT_TRUE(Settle(ana, "SetBotBusy"));
  ana.query->CallSetBotBusy();
  // Taking and freeing both run under the name "SetBotBusy", so the same wait serves for both, and
  // the log tells them apart.
  ASSERT_TRUE(Settle(ana, "SetBotBusy"));
  EXPECT_TRUE(ana.engine.log().Contains("Bot: busy"));
  EXPECT_TRUE(ana.engine.log().Contains("Bot: free"));

  // Rankings of friends and of the top players.
  Ranking& ranking = rui.query->object().AddComponent<Ranking>();
  ranking.socialLoggedIn = [] { return true; };
  std::vector<std::string> friends, top;
  // The callback is called with a variant, and only variant 1, the one Ana played, is collected.
  ranking.showFriends = [&](int variant, const std::vector<Ranking::Players>& players) {
    if (variant == 1)
      for (const auto& p : players) friends.push_back(p.nome + ":" + std::to_string(p.pontos));
  };
  ranking.showTop = [&](int variant, const std::vector<Ranking::TopRunners>& runners) {
    if (variant == 1)
      for (const auto& t : runners) top.push_back(t.nomeT + ":" + std::to_string(t.pontosT));
  };
  ASSERT_TRUE(StepUntil({&rui}, [&] { return !top.empty(); }));
  EXPECT_EQ(top.front(), "Ana:16");
  // Rui is listed first and both start with 0 points, so Ana leading the result shows that the
  // points were fetched and the list sorted by them.
  ranking.lista_Players = {{"", 0, "100002", "Rui"}, {"", 0, "100001", "Ana"}};
  ranking.ConcatIdPlayers();
  ASSERT_TRUE(StepUntil({&rui}, [&] { return !friends.empty(); }));
  EXPECT_EQ(friends, (std::vector<std::string>{"Ana:16", "Rui:0"}));

  // The news post, shown once.
  NewPostManager& post = rui.query->object().AddComponent<NewPostManager>();
  post.versaoDb = 1;
  post.CheckNewPost();
  ASSERT_TRUE(StepUntil({&rui}, [&] {
    return !rui.query->object().GetComponent<NewPostManager>()->IsRunning("NewPostAvailable");
  }));
  EXPECT_TRUE(post.showPost);
  EXPECT_EQ(post.img, kPicture);
  // The second check finds the version already seen and logs that instead of showing the post
  // again.
  post.CheckNewPost();
  ASSERT_TRUE(StepUntil({&rui}, [&] { return !post.IsRunning("NewPostAvailable"); }));
  EXPECT_TRUE(rui.engine.log().Contains("Mesma versao"));

  // The update check (the server knows version 6; the game is 5).
  EXPECT_TRUE(rui.query->PanelUpdate->activeSelf());

  // A picture uploaded and fetched back.
  rui.engine.screen().capture = [](const std::string& path) {
    // Writes known bytes in place of a real screenshot, so the picture fetched back can be
    // compared exactly.
    std::ofstream(path, std::ios::binary) << kPicture;
    return true;
  };
  rui.query->ScreenShot();
  ASSERT_TRUE(Settle(rui, "Shot"));
  ASSERT_EQ(rui.shared.size(), 1u) << rui.query->image;
  EXPECT_EQ(rui.shared[0], host_ + "Zuvani/nuvi/images/" + rui.query->image);
  std::string fetched;
  rui.query->StartRoutine(
      rui.query->GetRequest(rui.shared[0], "picture", [&](const std::string& bytes) { fetched = bytes; }),
      "picture");
  ASSERT_TRUE(Settle(rui, "picture"));
  EXPECT_EQ(fetched, kPicture);
}

// Starts by hand the requests that the session test does not reach, and checks what each hands to
// its hook, then the loop that notices a second login of the same account.
TEST_F(SessionServerTest, TheRequestsNoFlowStartsAreReadAsTheServerAnswersThem) {
  Device ana(host_, "ana"), rui(host_, "bea");
  ASSERT_TRUE(LogIn(ana, "Ana"));
  ASSERT_TRUE(LogIn(rui, "Rui"));
  int loggedOff = 0;
  std::vector<std::string> online, offers;
  std::optional<std::string> bought;
  // These hooks are set before any of the requests start. Since `bought` is an optional, a
  // chatBought hook that never ran fails the later comparison.
  ana.query->hooks.anotherLogged = [&] { ++loggedOff; };
  ana.query->hooks.playersOnline = [&](const std::string& text) { online.push_back(text); };
  ana.query->hooks.chatOffers = [&](const std::vector<std::string>& got) { offers = got; };
  ana.query->hooks.chatBought = [&](const std::string& got) { bought = got; };
  const std::string playerurl = ana.query->Playerurl;

  ana.query->StartRoutine(ana.query->LoginBDFB(), "LoginBDFB");
  ASSERT_TRUE(StepUntil({&ana}, [&] { return ana.query->IsRunning("AnotherLogged"); }));
  const int login = ana.Int(keys::kDevicelogged);
  EXPECT_GT(login, 0);
  ana.query->StartRoutine(ana.query->GetRandomsOnline(), "GetRandomsOnline");
  QueryManager& query = *ana.query;
  // Each entry holds a function rather than a routine, so a routine is created only when its turn
  // comes, after the one before has settled.
  const std::pair<const char*, std::function<engine::Routine()>> requests[] = {
      {"InternetCheck", [&] { return query.InternetCheck(); }},
      {"GetUrl", [&] { return query.GetUrl(); }},
      {"AmigosNuvi", [&] { return query.AmigosNuvi(); }},
      {"InsertBotsonModalidade", [&] { return query.InsertBotsonModalidade(); }},
      {"GetInfoChat", [&] { return query.GetInfoChat(); }},
      {"GetChatBuyPlayer", [&] { return query.GetChatBuyPlayer(); }},
  };
  for (const auto& [name, start] : requests) {
    query.StartRoutine(start(), name);
    ASSERT_TRUE(Settle(ana, name)) << name;
  }
  EXPECT_EQ(online, std::vector<std::string>{"2 Players Online"});
  EXPECT_EQ(ana.query->Playerurl, playerurl);  // "your": the script stays where it is
  EXPECT_GT(offers.size(), 1u);
  EXPECT_EQ(bought, "");
  EXPECT_FALSE(ana.engine.log().Contains("failed"));
  // Lets the AnotherLogged loop run on for a while, to show that a single login does not log
  // itself off.
  StepFor({&ana}, 1.5);
  EXPECT_EQ(loggedOff, 0);

  // The account logs in again on this device: the earlier login sees it and logs off.
  Device again(host_, "ana");
  again.preferences.SetString(keys::kDeviceSecret, ana.preferences.GetString(keys::kDeviceSecret));
  // LoginBDFB is started here without GetUserData before it, so the player id is copied over by
  // hand.
  again.preferences.SetInt(keys::kIdPlayer, ana.Int(keys::kIdPlayer));
  again.query->StartRoutine(again.query->LoginBDFB(), "LoginBDFB");
  // Both devices must be stepped: the new one to send its login, the old one to notice it.
  ASSERT_TRUE(StepUntil({&ana, &again}, [&] { return loggedOff == 1; }));
  EXPECT_FALSE(ana.query->IsRunning("AnotherLogged"));
  // The earlier device keeps its own login number and does not take over the newer one.
  EXPECT_EQ(ana.Int(keys::kDevicelogged), login);
}

TEST_F(SessionServerTest, TheLoopsGoOnWhileTheServerIsDownAndComeBackWithIt) {
  Device ana(host_, "ana");
  ASSERT_TRUE(LogIn(ana, "Ana"));
  // A stake the server answered just before it died.
  ana.query->SetPlayerMoeda(-50);
  ASSERT_TRUE(StepUntil({&ana}, [&] { return ana.http.Answered("UpdateMoeda") == 1; }));
  // Noted so the server can come back on the same port, since the device goes on using the host it
  // was built with.
  const int port = server_->Port();
  server_->Kill();
  const int heartbeats = ana.http.Answered("PutOnline");
  const int presence = ana.http.Answered("OnlineNow");
  // A dead server holds no frame: each frame returns while the requests fail in the background.
  const auto before = std::chrono::steady_clock::now();
  // About 400 frames with 1 ms of sleep each, so the limit of 10 seconds leaves some 25 ms of real
  // time per frame. A frame that waited for the network would soon exceed it.
  StepFor({&ana}, 20);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
  EXPECT_TRUE(ana.engine.log().Contains("PutOnline failed"));
  EXPECT_TRUE(ana.engine.log().Contains("OnlineNow failed"));
  EXPECT_EQ(ana.http.Answered("PutOnline"), heartbeats);
  // A failed request must not end its loop, or nothing would be left to ask again once the server
  // is back.
  for (const char* loop : {"OnlineNow", "PutOnline", "VerificaConvite"})
    EXPECT_TRUE(ana.query->IsRunning(loop)) << loop;

  Start(port);
  ASSERT_TRUE(StepUntil({&ana}, [&] {
    return ana.http.Answered("PutOnline") > heartbeats && ana.http.Answered("OnlineNow") > presence &&
           ana.http.Answered("GetDesafio") > 0;
  }));
  // The next login finds the stake kept.
  ana.query->StartRoutine(ana.query->GetUserData("Ana", "100001"), "GetUserData");
  // Settle is used because the counts LogIn waits for were already reached by the first login.
  ASSERT_TRUE(Settle(ana, "GetUserData"));
  // 500 less the stake of 50, from a new process over the same directory.
  EXPECT_EQ(ana.Int(keys::kMoeda), 450);
}

}  // namespace
}  // namespace tabuleiro
