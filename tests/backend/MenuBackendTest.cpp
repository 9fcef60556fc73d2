// The menu scene with its back end against a running tabuleiro-server: the login when it starts,
// the coins, profile and rank lists it fills, the update offer, the news post shown once, a login
// refused to a device that is not the player's, and the menu with no server at all.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "app/scene/MenuScene.h"
#include "backend/NewPostManager.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "menu/ManagerMenu.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/files/DataFolder.h"
#include "platform/http/CurlHttp.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

const std::string kPicture = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);

// One device running the game's menu scene, on its own preferences (with its secret).
class MenuDevice {
 public:
  explicit MenuDevice(preferences::MemoryPreferences& prefs) : prefs_(prefs), folder_(dir_.Path()) {
    prefs_.SetString(keys::kIdLanguage, "English");
  }

  // A fresh engine, as a start of the game makes, that loads the menu.
  void Start() {
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs_, &folder_, &http_});
    engine->scenes().Register(scene::kMenuSceneName, [this](engine::Engine& e, engine::SceneObject& root) {
      menu = scene::BuildMenuScene(e, root);
    });
    engine->LoadScene(scene::kMenuSceneName);
    engine->Step(kFrame);
  }
  bool StepUntil(const std::function<bool()>& done) { return tests::StepUntil(*engine, done, kFrame); }
  bool Settled(const char* routine) {
    return StepUntil([&] { return !menu.backend.query->IsRunning(routine); });
  }
  engine::SceneObject& Object(const std::string& name) const { return *engine->Find(name); }
  std::string Text(const std::string& parent, const std::string& name) const {
    return Object(parent).FindDescendant(name)->GetComponentInChildren<engine::Text>()->text;
  }
  void Click(const std::string& name) {
    engine->QueueClick(*menu.canvas.Named(name));
    engine->Step(kFrame);
  }

  static constexpr double kFrame = 1.0 / 30;
  std::unique_ptr<engine::Engine> engine;
  scene::MenuScene menu;

 private:
  preferences::MemoryPreferences& prefs_;
  tests::TempDir dir_;
  files::DataFolder folder_;
  http::CurlHttp http_;
};

class MenuBackendTest : public ::testing::Test {
 protected:
  MenuBackendTest() {
    std::filesystem::create_directories(serverDir_.Path() / "news");
    std::ofstream(serverDir_.Path() / "news" / "post.png", std::ios::binary) << kPicture;
  }
  tests::TempDir serverDir_;
  tests::ServerProcess server_{serverDir_.Path(), 0, {"--latest-version", "6", "--news-version", "1"}};
  tests::ScopedEnvironment host_{BackendSettings::kHostVariable, server_.Url("/").c_str()};
  preferences::MemoryPreferences prefs_;
  MenuDevice device_{prefs_};
};

TEST_F(MenuBackendTest, CancellingTheWaitStopsWaitingForAChallengesAnswer) {
  device_.Start();
  QueryManager& query = *device_.menu.backend.query;
  query.StartRoutine(query.ProcurarConviteVisto(), "ProcurarConviteVisto");
  device_.engine->RunFor(0.1, MenuDevice::kFrame);
  ASSERT_TRUE(query.IsRunning("ProcurarConviteVisto"));
  device_.menu.managerMenu->CancelWaiting();
  EXPECT_FALSE(query.IsRunning("ProcurarConviteVisto"));
  EXPECT_FALSE(query.IsRunning("VerificaDesafioVisto"));
}

TEST_F(MenuBackendTest, TheMenuLogsInAndShowsWhatTheServerKeeps) {
  // A new player: no nickname, no login, until one is confirmed (one character is not enough).
  device_.Start();
  device_.engine->RunFor(1, MenuDevice::kFrame);
  EXPECT_FALSE(prefs_.HasKey(keys::kIdPlayer));
  for (const char* typed : {"L", " Lia "}) {
    device_.menu.managerMenu->AtivePanelNickName();
    device_.menu.canvas.nickNameField->SetText(typed);
    device_.Click("ButtonValidateName");
    if (std::string(typed) == "L") {
      EXPECT_FALSE(device_.engine->log().Contains("Login anonim"));
    }
  }
  QueryManager& query = *device_.menu.backend.query;
  ASSERT_TRUE(
      device_.StepUntil([&] { return prefs_.HasKey(keys::kIdPlayer) && query.IsRunning("OnlineNow"); }));
  ASSERT_TRUE(device_.Settled("GetPlayerModalidade"));
  EXPECT_EQ(prefs_.GetString(keys::kCompleteName), "Lia");
  EXPECT_EQ(device_.Text("Moeda", "Text"), "500");
  EXPECT_EQ(device_.Text("MoedaCabecalho", "Text"), "500");
  // The update offer (the server knows version 6, the game is 5) and the news post, with its picture.
  EXPECT_TRUE(device_.Object("PanelUpdate").activeSelf());
  ASSERT_TRUE(
      device_.StepUntil([&] { return !device_.menu.backend.newPost->IsRunning("NewPostAvailable"); }));
  EXPECT_TRUE(device_.Object("PanelNewPost").activeSelf());
  EXPECT_EQ(device_.menu.backend.newPost->img, kPicture);
  device_.Click("ButtonNewPost");
  EXPECT_FALSE(device_.Object("PanelNewPost").activeSelf());
  device_.Click("ButtonUpdateClose");
  EXPECT_FALSE(device_.Object("PanelUpdate").activeSelf());

  // A won Seca match with a stake of 50, as the match scene reports it.
  query.StartRoutine(query.InserirModalidade(1), "InserirModalidade");
  ASSERT_TRUE(device_.Settled("InserirModalidade"));
  query.SetPlayerMoeda(-50);
  ASSERT_TRUE(device_.Settled("UpdateMoeda"));
  query.SetPlayerMoeda(100);
  query.SetPlayerModali(1, "vitoria", 1);
  query.SetPlayerModali(1, "pontos", 16);
  ASSERT_TRUE(device_.StepUntil(
      [&] { return !query.IsRunning("UpdateMoeda") && !query.IsRunning("AtualizarModalidade"); }));

  // The next start of the game logs in again: coins, profile and the top players' list come from
  // the server, and the news post is not shown twice.
  prefs_.SetInt(keys::kMoeda, 0);
  prefs_.SetInt(keys::kTipoJogo, 1);
  device_.Start();
  ASSERT_TRUE(device_.StepUntil([&] { return prefs_.GetInt(keys::kMoeda) == 550; }));
  ASSERT_TRUE(device_.Settled("GetPlayerModalidade"));
  EXPECT_EQ(device_.Text("Moeda", "Text"), "550");
  EXPECT_EQ(device_.Text("Stats1", "Vitoria"), "1");
  EXPECT_EQ(device_.Text("Menu3", "Pontos"), "16/18");
  ASSERT_TRUE(device_.StepUntil([&] { return device_.Object("Page1").FindDescendant("Row0") != nullptr; }));
  engine::SceneObject& row = *device_.Object("Page1").FindDescendant("Row0");
  EXPECT_EQ(row.FindDescendant("Nome")->GetComponent<engine::Text>()->text, "Lia");
  EXPECT_EQ(row.FindDescendant("Pontos")->GetComponent<engine::Text>()->text, "16 pts");
  EXPECT_FALSE(device_.Object("Page1").FindDescendant("List0")->FindDescendant("Text")->activeSelf());
  ASSERT_TRUE(
      device_.StepUntil([&] { return !device_.menu.backend.newPost->IsRunning("NewPostAvailable"); }));
  EXPECT_FALSE(device_.Object("PanelNewPost").activeSelf());
  EXPECT_TRUE(device_.engine->log().Contains("Mesma versao"));
}

TEST_F(MenuBackendTest, AnAccountOfAnotherDeviceIsRefusedWithANotice) {
  // The account is made on one device...
  server_.RegisterUser("Ana", "ana");

  // ...and a second device, without its secret or the account's token, is told why it cannot log
  // in to it.
  device_.Start();
  QueryManager& query = *device_.menu.backend.query;
  query.StartRoutine(query.GetUserData("Ana", "100001"), "login");
  ASSERT_TRUE(device_.Settled("login"));
  EXPECT_FALSE(prefs_.HasKey(keys::kIdPlayer));
  EXPECT_FALSE(query.IsRunning("OnlineNow"));
  EXPECT_TRUE(device_.Object("PanelLoginRefused").activeSelf());
  EXPECT_EQ(device_.Text("PanelLoginRefused", "Title"), "Sign-in refused");
  device_.Click("ButtonLoginRefusedOk");
  EXPECT_FALSE(device_.Object("PanelLoginRefused").activeSelf());
}

TEST(MenuWithoutServerTest, TheMenuStaysAsItIsOffline) {
  tests::TempDir nothing;
  int port = 0;
  {
    tests::ServerProcess gone(nothing.Path());
    port = gone.Port();
  }
  const std::string dead = "http://127.0.0.1:" + std::to_string(port) + "/";
  tests::ScopedEnvironment host(BackendSettings::kHostVariable, dead.c_str());
  preferences::MemoryPreferences prefs;
  prefs.SetString(keys::kP1Name, "Lia");
  prefs.SetInt(keys::kMoeda, 40);
  MenuDevice device(prefs);
  device.Start();
  ASSERT_TRUE(device.StepUntil([&] { return device.engine->log().Contains("RegisterAnonim failed"); }));
  device.engine->RunFor(5, MenuDevice::kFrame);
  EXPECT_FALSE(prefs.HasKey(keys::kIdPlayer));
  EXPECT_EQ(device.Text("Moeda", "Text"), "40");
  for (const char* panel : {"PanelUpdate", "PanelNewPost", "PanelLoginRefused"})
    EXPECT_FALSE(device.Object(panel).activeSelf()) << panel;
  EXPECT_FALSE(device.menu.backend.query->IsRunning("OnlineNow"));
  EXPECT_EQ(device.Object("Page1").FindDescendant("Row0"), nullptr);
}

}  // namespace
}  // namespace tabuleiro
