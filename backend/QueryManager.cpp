/*
 * Sends the game's web requests and hands their answers to callbacks. The post, get and upload
 * routines each start a request on the engine's HTTP client and then share Finish, which waits for
 * it, reports a failure or delivers the text. The device's secret runs in a circle: Finish stores
 * one issued by the back-end host, and SecretHeaders adds it to later posts and uploads to that
 * host. Handlers run inside the awaited routine, so a caller that awaits a request finds their
 * effects in place when it resumes.
 */
#include "backend/QueryManager.h"

#include <utility>

#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

// The host is normalised for each address, so a setting without the closing '/' still gives valid
// script paths. host_ keeps that form for the prefix tests below.
QueryManager::QueryManager(const BackendSettings& settings)
    : Playerurl(BackendSettings::AsHost(settings.host) + "Zuvani/nuvi/Registar.php?"),
      Desafiourl(BackendSettings::AsHost(settings.host) + "Zuvani/nuvi/desafiar.php?"),
      screenShotURL(BackendSettings::AsHost(settings.host) + "Zuvani/nuvi/upload.php"),
      AILearnerURL(settings.aiLearnerUrl),
      probe(std::make_unique<TcpConnectivityProbe>(TcpConnectivityProbe::ForAddress(settings.host))),
      host_(BackendSettings::AsHost(settings.host)) {}

// Gives null, after logging, when the object or its component is absent, so callers have to check
// the result.
QueryManager* QueryManager::Of(engine::Engine& engine) {
  engine::SceneObject* holder = engine.Find("QueryObject");
  QueryManager* query = holder == nullptr ? nullptr : holder->GetComponent<QueryManager>();
  if (query == nullptr) engine.log().Write("no QueryManager on QueryObject");
  return query;
}

engine::Routine QueryManager::PostRequest(std::string base, std::string requestName, http::FormFields fields,
                                          AnswerHandler onAnswer, OnFailure onFailure, AnswerHandler onError,
                                          http::Headers backEndHeaders) {
  // The address is built first because requestName is moved away in the next call.
  std::string url = Address(base, requestName);
  co_await PostToUrl(std::move(url), std::move(requestName), std::move(fields), std::move(onAnswer),
                     onFailure, std::move(onError), std::move(backEndHeaders));
}

engine::Routine QueryManager::PostToUrl(std::string url, std::string requestName, http::FormFields fields,
                                        AnswerHandler onAnswer, OnFailure onFailure, AnswerHandler onError,
                                        http::Headers backEndHeaders) {
  http::Http* client = engine().services().http;
  if (client == nullptr) {
    engine().log().Write(requestName + " not sent: no HTTP client");
    // Without a client neither handler runs; the caller only sees the routine end.
    co_return;
  }
  std::shared_ptr<http::WebRequest> request =
      client->PostForm(url, fields, SecretHeaders(url, std::move(backEndHeaders)));
  co_await Finish(std::move(request), std::move(url), std::move(requestName), std::move(onAnswer), onFailure,
                  std::move(onError));
}

engine::Routine QueryManager::GetRequest(std::string url, std::string requestName, AnswerHandler onAnswer,
                                         OnFailure onFailure, AnswerHandler onError) {
  http::Http* client = engine().services().http;
  if (client == nullptr) {
    engine().log().Write(requestName + " not sent: no HTTP client");
    co_return;
  }
  // A GET carries no form and no header: what it fetches is nobody's own data.
  std::shared_ptr<http::WebRequest> request = client->Get(url);
  co_await Finish(std::move(request), std::move(url), std::move(requestName), std::move(onAnswer), onFailure,
                  std::move(onError));
}

engine::Routine QueryManager::UploadRequest(std::string url, std::string requestName, http::FormFields fields,
                                            std::string fileField, std::string fileName,
                                            std::string fileBytes, AnswerHandler onAnswer,
                                            AnswerHandler onError) {
  http::Http* client = engine().services().http;
  if (client == nullptr) {
    engine().log().Write(requestName + " not sent: no HTTP client");
    // Unlike the post and get routines, an upload reports a missing client to onError as well.
    if (onError) onError("no HTTP client");
    co_return;
  }
  std::shared_ptr<http::WebRequest> request =
      client->Upload(url, fields, fileField, fileName, fileBytes, SecretHeaders(url));
  co_await Finish(std::move(request), std::move(url), std::move(requestName), std::move(onAnswer),
                  OnFailure::Log, std::move(onError));
}

engine::Routine QueryManager::Finish(std::shared_ptr<http::WebRequest> request, std::string url,
                                     std::string requestName, AnswerHandler onAnswer, OnFailure onFailure,
                                     AnswerHandler onError) {
  // The condition holds a plain pointer; the shared pointer in this routine's own parameter keeps
  // the request alive during the wait.
  co_await engine::WaitUntil{[answer = request.get()] { return answer->done; }};
  if (!request->ok) {
    // An answer over the size limit is logged even when the caller chose to ignore failures.
    if (onFailure == OnFailure::Log || request->tooLarge)
      engine().log().Write(requestName + " failed: " + request->error);
    failedStatus_ = request->status;
    // This points into the request, so the failed status and answer are there only while onError
    // runs and are reset right after. A handler that needs them later has to copy them.
    failedAnswer_ = &request->text;
    if (onError) onError(request->error);
    failedStatus_ = 0;
    failedAnswer_ = nullptr;
    co_return;
  }
  // The secret is stored before onAnswer runs, so a request started from that handler already
  // carries it. Answers from other hosts cannot replace it.
  if (std::string issued = request->Header(BackendSettings::kSecretHeader);
      url.starts_with(host_) && !issued.empty()) {
    engine().preferences().SetString(keys::kDeviceSecret, issued);
  }
  if (onAnswer) onAnswer(request->text);
}

http::Headers QueryManager::SecretHeaders(const std::string& url, http::Headers extra) const {
  // The secret goes only to the back end that issued it, never to another host.
  if (!url.starts_with(host_)) return {};
  http::Headers headers = std::move(extra);
  // Before a secret has been stored the text is empty and no header is added, as with a first
  // registration.
  if (std::string secret = StoredText(keys::kDeviceSecret); !secret.empty()) {
    headers.emplace_back(BackendSettings::kSecretHeader, std::move(secret));
  }
  return headers;
}

std::string QueryManager::Address(const std::string& base, std::string_view requestName) {
  // The base has to end where a parameter can follow: "Registar.php?" and "GetImage" give
  // "Registar.php?functionName=GetImage". The name is not escaped.
  return base + "functionName=" + std::string(requestName);
}

int QueryManager::Stored(std::string_view key) const {
  return engine().preferences().GetInt(key);
}

std::string QueryManager::StoredText(std::string_view key) const {
  return engine().preferences().GetString(key);
}

}  // namespace tabuleiro
