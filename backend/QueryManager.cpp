#include "backend/QueryManager.h"

#include <memory>

#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

QueryManager::QueryManager(const BackendSettings& settings)
    : Playerurl(BackendSettings::AsHost(settings.host) + "Zuvani/nuvi/Registar.php?"),
      Desafiourl(BackendSettings::AsHost(settings.host) + "Zuvani/nuvi/desafiar.php?"),
      screenShotURL(BackendSettings::AsHost(settings.host) + "Zuvani/nuvi/upload.php"),
      AILearnerURL(settings.aiLearnerUrl),
      host_(BackendSettings::AsHost(settings.host)) {}

void QueryManager::SetJogoCompleto(int value, const int (&numPedras)[2]) {
  engine().preferences().SetInt(keys::kJogofinalizado, value == 0 ? HasAWinner(numPedras) : value);
}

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
  if (learningLock) {
    lock = std::unique_lock<std::mutex>(*learningLock, std::try_to_lock);
    if (!lock.owns_lock()) return;
  }
  callAddState = false;
  std::string caso = casotoAdd;
  const int value = valuetoAdd;
  if (lock.owns_lock()) lock.unlock();
  StartRoutine(InsertHeuristica(std::move(caso), value), "InsertHeuristica");
}

engine::Routine QueryManager::InsertHeuristica(std::string caso, int value) {
  http::FormFields fields = {
      {"boardstate", std::move(caso)},
      {"value", std::to_string(value)},
      {"total_seeds", std::to_string(RegraSeca::totaloru())},
  };
  co_await PostRequest(AILearnerURL, "insert_heuristica", std::move(fields), {}, OnFailure::Ignore);
}

engine::Routine QueryManager::PostRequest(std::string base, std::string requestName, http::FormFields fields,
                                          std::function<void(const std::string&)> onAnswer,
                                          OnFailure onFailure) {
  http::Http* client = engine().services().http;
  if (client == nullptr) {
    engine().log().Write(requestName + " not sent: no HTTP client");
    co_return;
  }
  // The secret goes only to the back end that issued it, never to another host.
  const bool toBackEnd = base.starts_with(host_);
  http::Headers headers;
  if (std::string secret = engine().preferences().GetString(keys::kDeviceSecret);
      toBackEnd && !secret.empty()) {
    headers.emplace_back(BackendSettings::kSecretHeader, std::move(secret));
  }
  std::shared_ptr<http::WebRequest> request = client->PostForm(Address(base, requestName), fields, headers);
  co_await engine::WaitUntil{[answer = request.get()] { return answer->done; }};
  if (!request->ok) {
    if (onFailure == OnFailure::Log || request->tooLarge)
      engine().log().Write(requestName + " failed: " + request->error);
    co_return;
  }
  if (std::string issued = request->Header(BackendSettings::kSecretHeader); toBackEnd && !issued.empty()) {
    engine().preferences().SetString(keys::kDeviceSecret, issued);
  }
  if (onAnswer) onAnswer(request->text);
}

std::string QueryManager::Address(const std::string& base, std::string_view requestName) {
  return base + "functionName=" + std::string(requestName);
}

int QueryManager::Stored(std::string_view key) const {
  return engine().preferences().GetInt(key);
}

}  // namespace tabuleiro
