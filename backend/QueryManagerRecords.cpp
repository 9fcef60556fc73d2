// Game-mode records, coins, finished matches, learning records and chat purchases.

#include <utility>

#include "backend/AnswerText.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

// The answer is either the exact word "unsuccessful", which resets the variant to level 1 with
// zeros elsewhere, or a record whose pieces follow the order of words below. "120_4_10_2_5" stores
// 120 under kPontos, 4 under kLevel, then 10, 2 and 5 under kVitoria, kEmpate and kDerrota.
engine::Routine QueryManager::GetPlayerModalidade(int modal) {
  http::FormFields fields = {{"player", std::to_string(Stored(keys::kIdPlayer))},
                             {"tipojogo", std::to_string(modal)}};
  co_await PostRequest(
      Playerurl, "GetPlayerModalidade", std::move(fields), [this, modal](const std::string& answer) {
        preferences::Preferences& stored = engine().preferences();
        if (answer == "unsuccessful") {
          stored.SetInt(keys::PerVariant(keys::kLevel, modal), 1);
          // The reset also writes the variant's kTipoJogo entry, which a record from the back end
          // does not carry.
          for (std::string_view word :
               {keys::kPontos, keys::kVitoria, keys::kEmpate, keys::kDerrota, keys::kTipoJogo})
            stored.SetInt(keys::PerVariant(word, modal), 0);
        } else {
          const std::vector<std::string> fieldsOfRecord = answer::Split(answer, '_');
          const std::string_view words[] = {keys::kPontos, keys::kLevel, keys::kVitoria, keys::kEmpate,
                                            keys::kDerrota};
          for (std::size_t i = 0; i < std::size(words); ++i) {
            std::optional<int> value =
                i < fieldsOfRecord.size() ? answer::ToInt(fieldsOfRecord[i]) : std::nullopt;
            // Returning here also skips the profile hook: "120_4" updates kPontos and kLevel, but
            // the profile is not told.
            if (!value) return;  // a short or broken record: what came before it stays stored
            stored.SetInt(keys::PerVariant(words[i], modal), *value);
          }
        }
        // The hook gets the game type stored at this moment, which need not be the variant just
        // loaded.
        if (hooks.managerProfile) hooks.managerProfile(Stored(keys::kTipoJogo));
      });
}

engine::Routine QueryManager::InserirModalidade(int mod) {
  http::FormFields fields = {{"player", std::to_string(Stored(keys::kIdPlayer))},
                             {"tipojogo", std::to_string(mod)}};
  co_await PostRequest(Playerurl, "InserirPlayerModalidade", std::move(fields));
}

// A value of 0 asks for the result to be worked out from the two counts; any other value is stored
// as it stands.
void QueryManager::SetJogoCompleto(int value, const int (&numPedras)[2]) {
  engine().preferences().SetInt(keys::kJogofinalizado, value == 0 ? HasAWinner(numPedras) : value);
}

// Gives 2 when the first count wins, 3 when the second does and 0 when neither has. A side wins
// with more than 24 or with a lead of at least ten; the two lead tests are written differently but
// set the same limit. So 25 to 20 gives 2, 12 to 22 gives 3, and 20 to 15 gives 0. The first side
// is tested first, so it would take a case where both pass 24.
int QueryManager::HasAWinner(const int (&numPedras)[2]) {
  const int first = numPedras[0];
  const int second = numPedras[1];
  if (first > 24 || first - second > 9) return 2;
  if (second > 24 || second - first >= 10) return 3;
  return 0;
}

void QueryManager::CallOneMoreGame() {
  StartRoutine(OneMoreGame(), "OneMoreGame");
}

// The result is taken from the preferences, not from an argument, so SetJogoCompleto has to store
// it before this routine is started.
engine::Routine QueryManager::OneMoreGame() {
  http::FormFields fields = {
      {"modalidade", std::to_string(Stored(keys::kTipoJogo))},
      {"jogocompleto", std::to_string(Stored(keys::kJogofinalizado))},
      {"tipo", std::to_string(Stored(keys::kNumPlayer))},
  };
  co_await PostRequest(Playerurl, "OneMoreGamePlayed", std::move(fields),
                       [this](const std::string& answer) { engine().log().Write("Result: " + answer); });
}

void QueryManager::SetPlayerMoeda(int val) {
  StartRoutine(UpdateMoeda(val), "UpdateMoeda");
}

engine::Routine QueryManager::UpdateMoeda(int valor) {
  http::FormFields fields = {
      {"player", std::to_string(Stored(keys::kIdPlayer))},
      {"valor", std::to_string(valor)},
  };
  co_await PostRequest(Playerurl, "UpdateMoeda", std::move(fields));
}

void QueryManager::SetPlayerModali(int mod, const std::string& camp, int val) {
  StartRoutine(AtualizarModalidade(mod, camp, val), "AtualizarModalidade");
}

// The field name comes by value because the caller's string may be gone by the time the routine
// resumes. The opponent is the one stored when the form is built.
engine::Routine QueryManager::AtualizarModalidade(int mod, std::string camp, int val) {
  http::FormFields fields = {
      {"player", std::to_string(Stored(keys::kIdPlayer))},
      {"tipojogo", std::to_string(mod)},
      {"valor", std::to_string(val)},
      {"campo", std::move(camp)},
      {"adversario", std::to_string(Stored(keys::kIdAdversario))},
  };
  co_await PostRequest(Playerurl, "SetPlayerModalidade", std::move(fields));
}

engine::Routine QueryManager::GetLevels(std::string idfbs) {
  // An unset hook counts as logged out: no request is made and putLevels is not called.
  if (!hooks.socialLoggedIn || !hooks.socialLoggedIn()) co_return;
  http::FormFields fields = {{"idPlayers", std::move(idfbs)},
                             {"tipojogo", std::to_string(Stored(keys::kTipoJogo))}};
  co_await PostRequest(Playerurl, "GetLevels", std::move(fields), [this](const std::string& answer) {
    if (hooks.putLevels) hooks.putLevels(answer::Split(answer, '-'));
  });
}

engine::Routine QueryManager::RegBuyChat(int chatId) {
  http::FormFields fields = {{"idPlayer", std::to_string(Stored(keys::kIdPlayer))},
                             {"idChat", std::to_string(chatId)}};
  // The purchase is a bare query, without "functionName=".
  std::string url = Playerurl + "RegisterChatBuy";
  co_await PostToUrl(
      std::move(url), "RegisterChatBuy", std::move(fields),
      [this](const std::string& answer) { engine().log().Write(answer); }, OnFailure::Ignore,
      [this](const std::string& error) { engine().log().Write(answer::ErrorTail(error)); });
}

// There is room for one pair only. A second call before Update has taken the first replaces it, so
// just the latest pair is sent.
void QueryManager::CallAddStatetoCloudJson(const std::string& caso, int value) {
  casotoAdd = caso;
  valuetoAdd = value;
  callAddState = true;
}

void QueryManager::Update() {
  if (!callAddState) return;
  // The opponent holds the lock while it searches; the pair then waits for a later frame rather
  // than holding this one up.
  std::unique_lock<std::mutex> lock;
  // Without a learningLock the local lock stays empty and owns nothing. That is why the unlock
  // further down is guarded: unlocking an empty unique_lock throws.
  if (learningLock) {
    lock = std::unique_lock<std::mutex>(*learningLock, std::try_to_lock);
    // callAddState is still set here, which is what makes the next frame try again.
    if (!lock.owns_lock()) return;
  }
  // The flag is cleared and the pair copied while the lock is held, so a new pair cannot mix with
  // this one. The lock is released before the routine starts, so that none of the request's work
  // runs under it.
  callAddState = false;
  std::string caso = casotoAdd;
  const int value = valuetoAdd;
  if (lock.owns_lock()) lock.unlock();
  StartRoutine(InsertHeuristica(std::move(caso), value), "InsertHeuristica");
}

engine::Routine QueryManager::InsertHeuristica(std::string caso, int value) {
  // The seed total is read when the form is built; it is not kept with the pair.
  http::FormFields fields = {
      {"boardstate", std::move(caso)},
      {"value", std::to_string(value)},
      {"total_seeds", std::to_string(RegraSeca::totaloru())},
  };
  co_await PostRequest(AILearnerURL, "insert_heuristica", std::move(fields), {}, OnFailure::Ignore);
}

}  // namespace tabuleiro
