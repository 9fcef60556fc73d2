// Registration and login with an account or anonymously, what a login starts, and the
// connectivity indicator.

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "backend/AnswerText.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"
#include "platform/social/SocialNetwork.h"

namespace tabuleiro {

namespace {

// The most of a refusal's text that the log takes.
constexpr std::size_t kRefusalShown = 200;

// Text: the identifier this device registers with, made once.
constexpr std::string_view kDeviceIdKey = "deviceUniqueIdentifier";

std::string RandomIdentifier() {
  std::random_device entropy;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(entropy()));
    id += part;
  }
  return id;
}

}  // namespace

std::string QueryManager::DeviceUniqueIdentifier() {
  preferences::Preferences& stored = engine().preferences();
  std::string id = stored.GetString(kDeviceIdKey);
  if (id.empty()) {
    id = RandomIdentifier();
    stored.SetString(kDeviceIdKey, id);
  }
  return id;
}

void QueryManager::Start() {
  engine().preferences().SetInt(keys::kVersaoJogo, kVersaoJogo);
  if (PanelUpdate != nullptr) StartRoutine(UpdateAvailable(), "UpdateAvailable");
  if (hooks.connectionWarning) CallPing();
}

void QueryManager::OnApplicationQuit() {
  engine().preferences().SetInt(keys::kFirebaseInitialized, 0);
}

engine::Routine QueryManager::GetUserData(std::string name, std::string fbid) {
  // The watch of the last account's login would take this login for another device's.
  StopAnotherLogged();
  http::FormFields fields = {{"nome", std::move(name)}, {"playerfb", fbid}};
  AnswerHandler onAnswer = [this](const std::string& answer) {
    const std::vector<std::string> parts = answer::Split(answer::Trim(answer), '_');
    const int idPlayer = answer::ToIntOrZero(parts[0]);
    const int moeda = parts.size() > 1 ? answer::ToIntOrZero(parts[1]) : 0;
    preferences::Preferences& stored = engine().preferences();
    stored.SetInt(keys::kIdPlayer, idPlayer);
    StartRoutine(RegisterBot(idPlayer), "Register_Bot");
    if (stored.GetInt(keys::kFirebaseInitialized) == 0 && hooks.cloudSetUp) hooks.cloudSetUp();
    stored.SetInt(keys::kMoeda, moeda);
    StartVerificaConvite();
    if (hooks.updateInfoPlayer) hooks.updateInfoPlayer(true);
    timeup = 1;
    for (int variant = 0; variant < 3; ++variant)
      StartRoutine(GetPlayerModalidade(variant), "GetPlayerModalidade");
    StartRoutine(OnlineNow(), "OnlineNow");
    if (hooks.updateInfoMainMenu) hooks.updateInfoMainMenu();
    stored.SetInt(keys::kDevicelogged, 6);
    StartRoutine(PutOnline(), "PutOnline");
    // Where a screen tells of it, this login watches for a later one of the account elsewhere.
    if (hooks.anotherLogged) StartRoutine(LoginBDFB(), "LoginBDFB");
  };
  AnswerHandler onError = [this](const std::string&) { LoginFailed(); };
  // The social network's token of the account proves it to the back end, which then lets this
  // device log in to it even when another device registered it.
  http::Headers proof;
  if (social::SocialNetwork* network = engine().services().social;
      network != nullptr && network->IsLoggedIn()) {
    social::AccessToken token = network->CurrentAccessToken();
    if (token.userId == fbid && !token.token.empty())
      proof.emplace_back(BackendSettings::kSocialTokenHeader, std::move(token.token));
  }
  co_await PostRequest(Playerurl, "RegisterUser", std::move(fields), std::move(onAnswer), OnFailure::Log,
                       std::move(onError), std::move(proof));
}

void QueryManager::LoginFailed() {
  // The back end lets a device log in as a player only when it holds it, or proves the account.
  // Failing quietly would leave the player wondering why nothing of theirs comes back.
  if (failedStatus_ != 403) return;
  // The back end says why: another device's player, or an account its token did not prove.
  std::string why = failedAnswer_ ? answer::Trim(failedAnswer_->substr(0, kRefusalShown)) : std::string();
  std::replace_if(
      why.begin(), why.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  engine().log().Write("Login refused by the back end: " + (why.empty() ? "no reason given" : why));
  if (hooks.loginRefused) hooks.loginRefused();
}

void QueryManager::StopAnotherLogged() {
  StopRoutine("LoginBDFB");
  StopRoutine("AnotherLogged");
}

void QueryManager::LoginAnonim() {
  StopAnotherLogged();
  engine().log().Write("Login anonim");
  StartRoutine(LoginAsAnonim(), "LoginAsAnonim");
}

engine::Routine QueryManager::LoginAsAnonim() {
  const std::string device = DeviceUniqueIdentifier();
  http::FormFields fields = {{"deviceid", device}, {"Nome", StoredText(keys::kP1Name)}, {"versao", "1"}};
  // Named, not temporaries of the co_await: the compiler would destroy a lambda holding a string
  // twice.
  AnswerHandler onAnswer = [this, device](const std::string& answer) {
    const std::vector<std::string> parts = answer::Split(answer::Trim(answer), '_');
    const std::optional<int> idPlayer = parts.size() > 1 ? answer::ToInt(parts[1]) : std::nullopt;
    const std::optional<int> moeda = parts.size() > 2 ? answer::ToInt(parts[2]) : std::nullopt;
    if (!idPlayer || !moeda) return;
    if (parts[0] == device) {
      preferences::Preferences& stored = engine().preferences();
      stored.SetInt(keys::kIdPlayer, *idPlayer);
      StartRoutine(RegisterBot(*idPlayer), "Register_Bot");
      stored.SetInt(keys::kMoeda, *moeda);
      stored.SetString(keys::kCompleteName, parts.size() > 3 ? parts[3] : std::string());
      if (hooks.cloudSetUp) hooks.cloudSetUp();
      if (hooks.updateInfoPlayer) hooks.updateInfoPlayer(false);
      for (int variant = 0; variant < 3; ++variant)
        StartRoutine(GetPlayerModalidade(variant), "GetPlayerModalidade");
      if (hooks.updateInfoMainMenu) hooks.updateInfoMainMenu();
    }
    StartRoutine(OnlineNow(), "OnlineNow");
  };
  AnswerHandler onError = [this](const std::string& error) {
    engine().log().Write(answer::ErrorTail(error));
    LoginFailed();
  };
  std::string base = Playerurl + "&";  // the anonymous registration's query starts with "&"
  // Besides the short line, the frame's own failure line says which request failed.
  co_await PostRequest(std::move(base), "RegisterAnonim", std::move(fields), std::move(onAnswer),
                       OnFailure::Log, std::move(onError));
}

void QueryManager::CallPing() {
  StartRoutine(PingGoogle(), "PingGoogle");
}

engine::Routine QueryManager::DelaytoPing() {
  co_await engine::WaitForSeconds{kPingLimit};
  tooklong = true;
}

engine::Routine QueryManager::PingGoogle() {
  tooklong = false;
  StartRoutine(DelaytoPing(), "DelaytoPing");
  if (probe) probe->Start();
  co_await engine::WaitUntil{[this] { return tooklong || (probe && probe->Answered()); }};
  StopRoutine("DelaytoPing");
  if (probe) probe->Cancel();
  if (hooks.connectionWarning) hooks.connectionWarning(tooklong);
  co_await engine::WaitForSeconds{kPingPause};
  CallPing();
}

}  // namespace tabuleiro
