// Requests the client holds for screens that may want them, though no flow of the game starts
// them: another login of the account, the count of players online, the service checks, the
// registration script's address, friends' challenges and the chat phrase packs.

#include <utility>

#include "backend/AnswerText.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

// Holds mostly independent requests and one linked pair: LoginBDFB stores the login number it
// receives under kDevicelogged, then starts AnotherLogged, which polls with that number until the
// answer is "1" and calls hooks.anotherLogged. A failed login request starts no watch; the answers
// -1 and -5, or text that is no number, leave the stored number as it was, and the watch still
// begins. The other requests pass their answer to a hook or the log, except GetUrl, which can
// replace Playerurl for requests built after it.
engine::Routine QueryManager::LoginBDFB() {
  http::FormFields fields = {{"id_player", std::to_string(Stored(keys::kIdPlayer))},
                             {"device", std::to_string(Stored(keys::kDevicelogged))}};
  bool answered = false;
  co_await PostRequest(Playerurl, "LoginBDFB", std::move(fields), [&](const std::string& answer) {
    answered = true;
    const std::optional<int> login = answer::ToInt(answer);
    if (login && *login != -1 && *login != -5) engine().preferences().SetInt(keys::kDevicelogged, *login);
  });
  if (!answered) co_return;
  StartRoutine(AnotherLogged(), "AnotherLogged");
}

engine::Routine QueryManager::AnotherLogged() {
  bool elsewhere = false;
  while (!elsewhere) {
    co_await engine::WaitForSeconds{kAnotherLoggedPeriod};
    // Built anew each turn, since the fields are moved into the request and the stored values may
    // have changed.
    http::FormFields fields = {{"id_player", std::to_string(Stored(keys::kIdPlayer))},
                               {"device", std::to_string(Stored(keys::kDevicelogged))}};
    // A failure leaves elsewhere false, so the loop goes on; logging it could add a line at every
    // turn.
    co_await PostRequest(
        Playerurl, "AnotherLogged", std::move(fields),
        [&](const std::string& answer) { elsewhere = answer::Trim(answer) == "1"; }, OnFailure::Ignore);
  }
  if (hooks.anotherLogged) hooks.anotherLogged();
}

engine::Routine QueryManager::GetRandomsOnline() {
  while (true) {
    // Declared inside the loop so that a failed request cannot show an earlier turn's count.
    std::optional<int> count;
    co_await GetRequest(Address(Playerurl, "GetRandomsOnline"), "GetRandomsOnline",
                        [&](const std::string& answer) { count = answer::ToInt(answer); });
    // Below 2, or without a number, nothing is shown; 2 gives "2 Players Online".
    if (count && *count >= 2 && hooks.playersOnline)
      hooks.playersOnline(std::to_string(*count) + " Players Online");
    // No condition ends this loop; it runs until the routine is stopped.
    co_await engine::WaitForSeconds{kRandomsOnlinePeriod};
  }
}

engine::Routine QueryManager::InternetCheck() {
  co_await GetRequest(Address(AILearnerURL, "internet_check"), "internet_check",
                      [this](const std::string& answer) { engine().log().Write(answer); });
}

engine::Routine QueryManager::GetUrl() {
  // A replacement keeps the secret only while it stays below the back-end host.
  co_await GetRequest(host_ + "Zuvani/GetUrl", "GetUrl", [this](const std::string& answer) {
    const std::string url = answer::Trim(answer);
    // An empty answer or the word "your" keeps the current address. A new one must end with "?",
    // because the request name is appended directly.
    if (url != "your" && !url.empty()) Playerurl = url;
  });
}

engine::Routine QueryManager::AmigosNuvi() {
  http::FormFields fields = {{"id_player1", std::to_string(Stored(keys::kIdPlayer))},
                             {"id_player2", std::to_string(Stored(keys::kIdAdversario))}};
  co_await PostRequest(Playerurl, "AmigosNuvi", std::move(fields), [this](const std::string& answer) {
    if (answer::Trim(answer) == "sim" && hooks.amigosNuvi) hooks.amigosNuvi();
  });
}

engine::Routine QueryManager::InsertBotsonModalidade() {
  co_await GetRequest(Address(AILearnerURL, "Insert_BotsonModalidade"), "Insert_BotsonModalidade",
                      [this](const std::string& answer) { engine().log().Write(answer); });
}

engine::Routine QueryManager::GetInfoChat() {
  std::string url = Playerurl + "GetInfoChat";  // a bare query
  co_await GetRequest(std::move(url), "GetInfoChat", [this](const std::string& answer) {
    if (hooks.chatOffers) hooks.chatOffers(answer::Split(answer, '+'));
  });
}

engine::Routine QueryManager::GetChatBuyPlayer() {
  http::FormFields fields = {{"idPlayer", std::to_string(Stored(keys::kIdPlayer))}};
  // The name follows the "?" without "functionName=", which is why this goes through PostToUrl and
  // not PostRequest.
  std::string url = Playerurl + "GetChatBuyPlayer";
  co_await PostToUrl(std::move(url), "GetChatBuyPlayer", std::move(fields),
                     [this](const std::string& answer) {
                       if (hooks.chatBought) hooks.chatBought(answer);
                     });
}

}  // namespace tabuleiro
