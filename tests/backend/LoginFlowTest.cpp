// The two logins and what each starts, on a scripted back end and the virtual clock.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/PreferenceKeys.h"
#include "tests/backend/ScriptedBackend.h"
#include "tests/support/LoopbackHttpServer.h"

namespace tabuleiro {
namespace {

// Counts what a login sets off outside the QueryManager. Prepare fills the hooks, so a test can
// tell from the counters which steps ran and how often.
class LoginFlowTest : public tests::ScriptedBackend {
 protected:
  void Prepare(QueryManager& manager, engine::SceneObject&) override {
    manager.hooks.cloudSetUp = [this] { ++cloudSetUps; };
    manager.hooks.updateInfoPlayer = [this](bool social) { header.push_back(social); };
    manager.hooks.updateInfoMainMenu = [this] { ++coinRefreshes; };
  }
  bool Running(const char* loop) const { return query->IsRunning(loop); }

  int cloudSetUps = 0;
  int coinRefreshes = 0;
  // One entry for each updateInfoPlayer call: true after an account login, false after an
  // anonymous one.
  std::vector<bool> header;
};

TEST_F(LoginFlowTest, AnAccountLoginStoresThePlayerAndStartsEveryLoop) {
  Load();
  // A value other than 6, so that the account login is seen to change it. The anonymous test
  // starts from the same 2 and expects it to stay.
  preferences.SetInt(keys::kDevicelogged, 2);
  http.Answer("RegisterUser", "17_250\n");
  http.Answer("GetPlayerModalidade", "unsuccessful");
  // The back end issues the secret in a header of its answer, so RegisterUser itself goes out
  // without one and OnlineNow, started by that answer, already carries it.
  http.answerHeaders = {{BackendSettings::kSecretHeader, "s3cret"}};
  query->StartRoutine(query->GetUserData("Ana", "fb-17"), "GetUserData");
  Frames(3);
  // The secret issued with the answer goes with the requests the login starts.
  EXPECT_EQ(preferences.GetString(keys::kDeviceSecret), "s3cret");
  EXPECT_TRUE(http.SentNamed("RegisterUser")[0].headers.empty());
  EXPECT_EQ(http.SentNamed("OnlineNow").at(0).headers,
            (http::Headers{{BackendSettings::kSecretHeader, "s3cret"}}));

  ASSERT_EQ(http.Count("RegisterUser"), 1u);
  EXPECT_EQ(http.SentNamed("RegisterUser")[0].fields,
            (http::FormFields{{"nome", "Ana"}, {"playerfb", "fb-17"}}));
  EXPECT_EQ(preferences.GetInt(keys::kIdPlayer), 17);
  EXPECT_EQ(preferences.GetInt(keys::kMoeda), 250);
  EXPECT_EQ(preferences.GetInt(keys::kDevicelogged), 6);
  EXPECT_EQ(http.SentNamed("Register_Bot").at(0).Field("idplayer"), "17");
  // One request for each of the three variants, all answered "unsuccessful", which explains the
  // level 1 and the zero "tipoJogo" + variant checked below.
  EXPECT_EQ(http.Count("GetPlayerModalidade"), 3u);
  EXPECT_EQ(http.Count("OnlineNow"), 1u);
  EXPECT_EQ(http.Count("PutOnline"), 1u);
  EXPECT_TRUE(Running("VerificaConvite"));
  EXPECT_EQ(cloudSetUps, 1);  // "firebaseInitialized" is 0
  EXPECT_EQ(coinRefreshes, 1);
  EXPECT_EQ(header, std::vector<bool>{true});
  for (int variant = 0; variant < 3; ++variant) {
    EXPECT_EQ(preferences.GetInt(keys::PerVariant(keys::kLevel, variant)), 1);
    EXPECT_EQ(preferences.GetInt(keys::PerVariant(keys::kTipoJogo, variant)), 0);
  }
}

TEST_F(LoginFlowTest, AnAnonymousLoginStartsNeitherChallengesNorHeartbeat) {
  Load();
  preferences.SetInt(keys::kDevicelogged, 2);
  preferences.SetInt(keys::kFirebaseInitialized, 1);
  preferences.SetString(keys::kP1Name, "Bia");
  // The identifier has to stay the same between calls: it is sent as "deviceid", and the answer is
  // accepted for this player when it begins with it.
  const std::string device = query->DeviceUniqueIdentifier();
  EXPECT_EQ(device.size(), 32u);
  EXPECT_EQ(query->DeviceUniqueIdentifier(), device);  // kept
  // The answer's fields are device, player id, coins and name.
  http.Answer("RegisterAnonim", device + "_21_500_Bia");
  http.Answer("GetPlayerModalidade", "40_3_5_1_2");
  query->LoginAnonim();
  Frames(3);

  const tests::SentRequest sent = http.SentNamed("RegisterAnonim").at(0);
  EXPECT_NE(sent.url.find("Registar.php?&functionName=RegisterAnonim"), std::string::npos);
  EXPECT_EQ(sent.fields, (http::FormFields{{"deviceid", device}, {"Nome", "Bia"}, {"versao", "1"}}));
  EXPECT_TRUE(engine.log().Contains("Login anonim"));
  EXPECT_EQ(preferences.GetInt(keys::kIdPlayer), 21);
  EXPECT_EQ(preferences.GetInt(keys::kMoeda), 500);
  EXPECT_EQ(preferences.GetString(keys::kCompleteName), "Bia");
  EXPECT_EQ(preferences.GetInt(keys::kDevicelogged), 2);
  EXPECT_EQ(preferences.GetInt(keys::PerVariant(keys::kPontos, 1)), 40);
  EXPECT_EQ(http.Count("Register_Bot"), 1u);
  EXPECT_EQ(http.Count("OnlineNow"), 1u);
  // This is where the anonymous login differs: presence, bot registration and records are
  // requested as for an account, but PutOnline and the challenge loop are not started.
  EXPECT_EQ(http.Count("PutOnline"), 0u);
  EXPECT_FALSE(Running("VerificaConvite"));
  EXPECT_EQ(cloudSetUps, 1);  // whatever "firebaseInitialized" says
  EXPECT_EQ(header, std::vector<bool>{false});
}

TEST_F(LoginFlowTest, AnAnonymousAnswerForAnotherDeviceOrWithBrokenNumbers) {
  struct Case {
    std::string answer;
    // Whether the presence request goes out although no player was stored.
    bool onlineNow;
  };
  const Case cases[] = {
      {"other-device_21_500_Bia", true},  // stores nothing, but presence starts
      {"DEVICE_21_lots_Bia", false},      // a coin field that is no number: nothing at all
      {"DEVICE_x_500_Bia", false},       {"DEVICE_21", false}, {"", false},
  };
  Load();
  const std::string device = query->DeviceUniqueIdentifier();
  for (const Case& c : cases) {
    std::string answer = c.answer;
    // "DEVICE" stands for this run's identifier, which is not known when the table is written; its
    // six characters are replaced by the real one.
    if (answer.starts_with("DEVICE")) answer.replace(0, 6, device);
    // Forgets the requests of the case before, so that the counts below belong to this answer.
    http.Clear();
    http.Answer("RegisterAnonim", answer);
    // The first case starts presence; left running, it could send OnlineNow during a case that
    // expects none.
    query->StopAllRoutines();
    query->LoginAnonim();
    Frames(3);
    EXPECT_FALSE(preferences.HasKey(keys::kIdPlayer)) << c.answer;
    EXPECT_FALSE(preferences.HasKey(keys::kMoeda)) << c.answer;
    // No bot is registered and no record fetched for any of these answers, even for the one that
    // starts presence.
    EXPECT_EQ(http.Count("Register_Bot") + http.Count("GetPlayerModalidade"), 0u) << c.answer;
    EXPECT_EQ(http.Count("OnlineNow"), c.onlineNow ? 1u : 0u) << c.answer;
  }
  EXPECT_EQ(cloudSetUps, 0);
}

TEST_F(LoginFlowTest, AFailedLoginChangesNothingAndStartsNothing) {
  Load();
  http.Answer("RegisterUser", "down", 503);
  http.Answer("RegisterAnonim", "down", 503);
  query->StartRoutine(query->GetUserData("Ana", "fb"), "GetUserData");
  query->LoginAnonim();
  // Ten virtual seconds with still just the two requests show that a failed login is not repeated
  // and starts no loop.
  RunFor(10);
  EXPECT_EQ(http.Sent().size(), 2u);
  EXPECT_FALSE(preferences.HasKey(keys::kIdPlayer));
  EXPECT_FALSE(preferences.HasKey(keys::kDevicelogged));
  EXPECT_TRUE(engine.log().Contains("RegisterUser failed: HTTP 503"));
  EXPECT_TRUE(engine.log().Contains(" 503"));  // the anonymous line: the error without "HTTP"
}

TEST_F(LoginFlowTest, TheFriendsIdsWaitForTheAccountLoginAndTheirAnswerIsLogged) {
  Load();
  http.Answer("NotificarTodosAmigos", "2");
  // The friends list came before the login answered: the device may not hold the player yet.
  query->GetIdPlayerFromIdFacebook("100002_100005");
  // A whole second passes without the request: it waits for the login and is not sent early.
  RunFor(1);
  EXPECT_EQ(http.Count("NotificarTodosAmigos"), 0u);
  http.Answer("RegisterUser", "17_250");
  query->StartRoutine(query->GetUserData("Ana", "100001"), "GetUserData");
  // The waiting call is not made again. Once the login has stored the player it goes out with the
  // ids it was first given, not the player's own 100001.
  Frames(4);
  ASSERT_EQ(http.Count("NotificarTodosAmigos"), 1u);
  EXPECT_EQ(http.SentNamed("NotificarTodosAmigos")[0].Field("idfb"), "100002_100005");
  EXPECT_TRUE(engine.log().Contains("Result:2"));
  EXPECT_FALSE(query->IsRunning("NotificarTodosAmigos"));
}

TEST_F(LoginFlowTest, TheComponentStartStoresTheVersionAndQuitClearsTheCloudFlag) {
  // Set before Load, so the 0 read at the end is a change made during the run.
  preferences.SetInt(keys::kFirebaseInitialized, 1);
  Load();
  EXPECT_EQ(preferences.GetInt(keys::kVersaoJogo), 5);
  EXPECT_EQ(probe->started, 0);  // no connection warning to drive
  // The quit is queued and takes effect in the next frame, so the flag is read after one.
  engine.QueueQuit();
  Frames(1);
  EXPECT_EQ(preferences.GetInt(keys::kFirebaseInitialized), 0);
}

// Setting the connectionWarning hook is what makes the manager probe at all; in the fixture above,
// without it, no probe starts. Each warning is kept with the engine time at which it came.
class ConnectivityTest : public tests::ScriptedBackend {
 protected:
  void Prepare(QueryManager& manager, engine::SceneObject&) override {
    manager.hooks.connectionWarning = [this](bool on) { warnings.push_back({engine.time().time, on}); };
  }
  std::vector<std::pair<double, bool>> warnings;
};

TEST_F(ConnectivityTest, AProbeWarnsAfterItsLimitAndTheNextStartsTwoSecondsLater) {
  Load();
  EXPECT_EQ(probe->started, 1);
  RunFor(1.0);
  EXPECT_TRUE(warnings.empty());
  RunFor(0.2);
  // The probe begins at load and has not answered after 1.0 second; by 1.2 seconds the warning has
  // been raised, at about 1.1.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].second);
  EXPECT_NEAR(warnings[0].first, 1.1, 0.05);  // within a few frames
  EXPECT_FALSE(probe->running);               // the connection attempt is given up

  // The second probe starts two seconds after the first gave up, at about 3.1. It is answered at
  // once, so the warning is withdrawn then, inside the 3.2 seconds run so far.
  probe->answers = true;
  RunFor(2.0);
  EXPECT_EQ(probe->started, 2);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_FALSE(warnings[1].second);
  EXPECT_NEAR(warnings[1].first, 1.1 + 2, 0.1);
  RunFor(2.0);
  // The same pause follows a probe that was answered: the third starts at about 5.1, before the
  // 5.2 reached here.
  EXPECT_EQ(probe->started, 3);
}

TEST(TcpConnectivityProbe, ReadsTheHostOfTheBackEndAndReachesOnlyAListener) {
  const struct {
    const char* address;
    const char* host;
    int port;
  } cases[] = {{"http://127.0.0.1:8080/", "127.0.0.1", 8080},
               {"https://10.1.2.3/base/", "10.1.2.3", 443},
               {"http://[::1]:9000/", "::1", 9000},
               {"http://192.168.0.9", "192.168.0.9", 80}};
  for (const auto& c : cases) {
    TcpConnectivityProbe probe = TcpConnectivityProbe::ForAddress(c.address);
    EXPECT_EQ(probe.host(), c.host) << c.address;
    EXPECT_EQ(probe.port(), c.port) << c.address;
  }

  // Polls against the real clock, since this probe uses a real socket that the virtual clock does
  // not drive. It returns at the first answer, so the limit is spent in full just when none comes.
  auto answeredWithin = [](TcpConnectivityProbe& probe, std::chrono::milliseconds limit) {
    probe.Start();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (probe.Answered()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  int closedPort = 0;
  {
    // The listener lives in this block alone. Its port is kept past the end, which gives the next
    // probe a port where nothing listens any more.
    tests::LoopbackHttpServer listener;
    TcpConnectivityProbe open("127.0.0.1", listener.Port());
    EXPECT_TRUE(answeredWithin(open, std::chrono::seconds(5)));
    closedPort = listener.Port();
  }
  TcpConnectivityProbe closed("127.0.0.1", closedPort);
  EXPECT_FALSE(answeredWithin(closed, std::chrono::milliseconds(200)));
  TcpConnectivityProbe named("localhost.invalid", 80);  // names are not looked up on the frame
  EXPECT_FALSE(answeredWithin(named, std::chrono::milliseconds(10)));
}

}  // namespace
}  // namespace tabuleiro
