// Presence (the loop and the heartbeat), the friends' state, search notices, and bot opponents.

#include <utility>

#include "backend/AnswerText.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

// The failure line of the bot and learning service's requests.
QueryManager::AnswerHandler LearnerError(engine::Engine& engine) {
  // The handler keeps only a reference to the engine, so the engine must outlive every request it
  // is handed to.
  return [&engine](const std::string& error) { engine.log().Write("Text error: " + error); };
}

}  // namespace

// Runs until it is stopped from outside. The player id is read again on each pass, so a sign-in
// that comes after the loop began shows from the next heartbeat on. The period is counted from the
// end of one request to the start of the next.
engine::Routine QueryManager::OnlineNow() {
  while (true) {
    http::FormFields fields = {{"id_player", std::to_string(Stored(keys::kIdPlayer))}};
    co_await PostRequest(Playerurl, "OnlineNow", std::move(fields));
    co_await engine::WaitForSecondsRealtime{kOnlineNowPeriod};
  }
}

engine::Routine QueryManager::PutOnline() {
  while (true) {
    http::FormFields fields = {{"player", std::to_string(Stored(keys::kIdPlayer))},
                               {"state", std::to_string(Stored(keys::kDevicelogged))}};
    // The answer is handled before the wait below reads timeup, so a "mudou" changes the gap of
    // this same pass. Nothing in the loop sets timeup back afterwards.
    co_await PostRequest(Playerurl, "PutOnline", std::move(fields), [this](const std::string& answer) {
      if (answer::Trim(answer) == "mudou") timeup = kTimeupChanged;
    });
    co_await engine::WaitForSecondsRealtime{static_cast<double>(timeup)};
  }
}

void QueryManager::OnTelaPlayFriends(bool value) {
  if (hooks.socialLoggedIn && hooks.socialLoggedIn()) {
    // Set before the routine starts, because GetPlayersState tests it after each wait to decide
    // whether to go on. Clearing it does not cut a wait short: the loop ends when that wait is
    // over.
    ontelafriends = value;
    if (value) StartRoutine(GetPlayersState(IdFBs), "GetPlayersState");
  } else if (value && panelNoLogin != nullptr) {
    panelNoLogin->SetActive(true);
  }
}

// The list comes by value, so the loop has its own copy and sends the same ids on every pass, even
// if IdFBs is replaced meanwhile. The test stands at the end, so one request goes out even when
// ontelafriends is false.
engine::Routine QueryManager::GetPlayersState(std::string idfbs) {
  IdFBs = idfbs;
  do {
    http::FormFields fields = {{"idPlayers", idfbs}};
    co_await PostRequest(Playerurl, "GetPlayersState", std::move(fields), [this](const std::string& answer) {
      if (hooks.putOnlines) hooks.putOnlines(answer::Split(answer, '_'));
    });
    co_await engine::WaitForSecondsRealtime{kPlayersStatePeriod};
  } while (ontelafriends);
}

engine::Routine QueryManager::AttemptMultiplayerGame(bool Random) {
  http::FormFields fields = {{"random", Random ? "1" : "0"},
                             {"modalidade", std::to_string(Stored(keys::kTipoJogo))}};
  co_await PostRequest(Playerurl, "AttemptMultiplayerGame", std::move(fields));
}

// The routine takes its own copy of the id, as it may still be waiting for the sign-in long after
// the caller's string is gone.
void QueryManager::GetIdPlayerFromIdFacebook(const std::string& idfb) {
  StartRoutine(NotificarTodosAmigos(idfb), "NotificarTodosAmigos");
}

engine::Routine QueryManager::NotificarTodosAmigos(std::string idfb) {
  // The back end takes the list only from a device that holds the signed-in player, and the
  // friends may come before the account login has answered.
  co_await engine::WaitUntil{[this] { return Stored(keys::kIdPlayer) != 0; }};
  // Named, not temporaries of the co_await (see LoginAsAnonim).
  http::FormFields fields = {{"idfb", std::move(idfb)}};
  AnswerHandler onAnswer = [this](const std::string& answer) { engine().log().Write("Result:" + answer); };
  AnswerHandler onError = [this](const std::string& error) {
    engine().log().Write("Erro na comunicacao com o server: " + error);
  };
  co_await PostRequest(Playerurl, "NotificarTodosAmigos", std::move(fields), std::move(onAnswer),
                       OnFailure::Ignore, std::move(onError));
}

engine::Routine QueryManager::RegisterBot(int idplayer) {
  http::FormFields fields = {{"idplayer", std::to_string(idplayer)}};
  co_await PostRequest(
      AILearnerURL, "Register_Bot", std::move(fields),
      [this](const std::string& answer) { engine().log().Write("Text: " + answer); }, OnFailure::Ignore,
      LearnerError(engine()));
}

engine::Routine QueryManager::GetBotData() {
  http::FormFields fields = {{"idPlayer", std::to_string(Stored(keys::kIdPlayer))},
                             {"tipoJogo", std::to_string(Stored(keys::kTipoJogo))}};
  std::vector<std::string> bot;
  // Tells a failed request from an empty answer. A failure leaves the stored opponent as it was,
  // while an empty answer means no bot was found and clears the two opponent strings below. The
  // handler writes to these locals by reference, which holds because they live in the routine's
  // frame across the co_await.
  bool answered = false;
  co_await PostRequest(
      AILearnerURL, "GetBotData", std::move(fields),
      [&](const std::string& answer) {
        answered = true;
        if (answer.empty()) return;
        engine().log().Write("Bot: " + answer);
        bot = answer::Split(answer, '_');
      },
      OnFailure::Ignore, LearnerError(engine()));
  if (!answered) co_return;
  preferences::Preferences& stored = engine().preferences();
  if (bot.empty()) {
    engine().log().Write("NO Player Found ");
    stored.SetString(keys::kIdFBAdversario, "");
    stored.SetString(keys::kNameAdvers, "");
    co_return;
  }
  // The pieces are read in the order id, level, social id, name: "57_3_abc_Ana" stores 57, 3,
  // "abc" and "Ana". Missing pieces fall back to 0 or an empty string, so "57" alone still
  // replaces all four values. The id is in place one frame before the rest.
  stored.SetInt(keys::kIdAdversario, answer::ToIntOrZero(bot[0]));
  co_await engine::NextFrame{};
  stored.SetInt(keys::kLevelAdversario, bot.size() > 1 ? answer::ToIntOrZero(bot[1]) : 0);
  stored.SetString(keys::kIdFBAdversario, bot.size() > 2 ? bot[2] : std::string());
  stored.SetString(keys::kNameAdvers, bot.size() > 3 ? bot[3] : std::string());
}

engine::Routine QueryManager::SetBotBusy(int idplayer, int busy) {
  http::FormFields fields = {{"idPlayer", std::to_string(idplayer)}, {"jogando", std::to_string(busy)}};
  co_await PostRequest(
      AILearnerURL, "SetBotBusy", std::move(fields),
      [this](const std::string& answer) {
        if (!answer.empty()) engine().log().Write("Bot: " + answer);
      },
      OnFailure::Ignore, LearnerError(engine()));
}

void QueryManager::CallSetBotBusy() {
  // The opponent's id is read now and passed by value, so storing another opponent later does not
  // change whom this request names.
  StartRoutine(SetBotBusy(Stored(keys::kIdAdversario), 0), "SetBotBusy");
}

}  // namespace tabuleiro
