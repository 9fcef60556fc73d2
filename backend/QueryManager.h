#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "backend/BackendSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/http/Http.h"

namespace tabuleiro {

// The web back-end client of a scene, on the object "QueryObject". Every request is a routine
// that POSTs a form to a script below the back-end host and waits for the plain-text answer
// without holding up the frame; a failed request is logged, changes nothing and is not retried.
class QueryManager : public engine::Component {
 public:
  explicit QueryManager(const BackendSettings& settings = BackendSettings::FromEnvironment());

  // Request bases: an address ends with "?" so that "functionName=" and the request name follow.
  std::string Playerurl;
  std::string Desafiourl;
  std::string screenShotURL;  // the upload script, no query
  std::string AILearnerURL;

  // Stores the outcome code of the finished match in "jogofinalizado"; for 0 it stores what
  // HasAWinner decides from the captured seeds instead (the match controller's numPedras).
  void SetJogoCompleto(int value, const int (&numPedras)[2] = kNoSeedsCaptured);
  // The outcome code decided from the captured seeds of the first and the second player:
  // 2 the first won, 3 the second won, 0 neither.
  static int HasAWinner(const int (&numPedras)[2]);
  static constexpr int kNoSeedsCaptured[2] = {0, 0};

  // Counts one more finished match ("OneMoreGamePlayed") and logs the answer.
  void CallOneMoreGame();
  engine::Routine OneMoreGame();

  // Reports a coin change the caller has already applied to "Moeda" (negative for a deduction).
  void SetPlayerMoeda(int val);
  engine::Routine UpdateMoeda(int valor);

  // Adds the increment `val` to the field `camp` ("vitoria", "empate", "pontos", "level") of the
  // player's record in variant `mod`.
  void SetPlayerModali(int mod, const std::string& camp, int val);
  engine::Routine AtualizarModalidade(int mod, std::string camp, int val);

  // The learning-record slot: the Seca opponent hands over a position key and the value it learned
  // for it, from its search thread and holding `learningLock`; the frame loop sends the latest pair
  // ("insert_heuristica"), so of several handed over between two frames only the last is sent.
  std::mutex* learningLock = nullptr;
  std::string casotoAdd;
  int valuetoAdd = 0;
  std::atomic<bool> callAddState{false};
  void CallAddStatetoCloudJson(const std::string& caso, int value);
  void Update() override;
  engine::Routine InsertHeuristica(std::string caso, int value);

  // The request frame: POSTs `fields` to Address(base, requestName) and hands the answer to
  // `onAnswer`; on failure writes "<requestName> failed: <why>" to the log instead, unless the
  // failure is one nobody needs to hear of (an answer past the size cap is always heard of).
  // Requests below the back-end host carry the device's secret, and a secret issued in an answer
  // is stored for the requests after it.
  enum class OnFailure { Log, Ignore };
  engine::Routine PostRequest(std::string base, std::string requestName, http::FormFields fields,
                              std::function<void(const std::string&)> onAnswer = {},
                              OnFailure onFailure = OnFailure::Log);
  static std::string Address(const std::string& base, std::string_view requestName);

 private:
  int Stored(std::string_view key) const;

  std::string host_;
};

}  // namespace tabuleiro
