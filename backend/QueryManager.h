#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "backend/BackendHooks.h"
#include "backend/BackendSettings.h"
#include "backend/ConnectivityProbe.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/http/Http.h"

namespace tabuleiro::engine {
class Engine;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro {

// The web back-end client of a scene, on the object "QueryObject". Every request is a routine
// that sends one request to a script below the back-end host and waits for the plain-text answer
// without holding up the frame; a failed request is logged, changes nothing and is not retried.
// The requests' areas live in their own files: QueryManagerLogin (registration, logins and the
// connectivity indicator), QueryManagerRecords (game-mode records and coins), QueryManagerChallenges
// (challenges and random matches), QueryManagerPresence (presence, friends' state and bots),
// QueryManagerPictures (update check and picture upload) and QueryManagerExtras (requests no flow
// of the game starts).
class QueryManager : public engine::Component {
 public:
  explicit QueryManager(const BackendSettings& settings = BackendSettings::FromEnvironment());
  // The scene's client, on the object "QueryObject"; nullptr (and a log line) when there is none.
  static QueryManager* Of(engine::Engine& engine);

  // Request bases: an address ends with "?" so that "functionName=" and the request name follow.
  std::string Playerurl;
  std::string Desafiourl;
  std::string screenShotURL;  // the upload script, no query
  std::string AILearnerURL;

  // Screens and services this client reports to; see BackendHooks.
  BackendHooks hooks;
  // The update panel; when set, the update check runs when the component starts.
  engine::SceneObject* PanelUpdate = nullptr;
  // The game's store page, and its short link (settings).
  std::string link;
  std::string shortLink;
  // The connectivity indicator's reachability check (a TCP connection to the back-end host).
  std::unique_ptr<ConnectivityProbe> probe;

  // --- Registration, login and the connectivity indicator.
  static constexpr int kVersaoJogo = 5;
  static constexpr double kPingLimit = 1.1;  // seconds of game time before the warning shows
  static constexpr double kPingPause = 2;    // between two probes
  bool tooklong = false;
  int timeup = 1;  // seconds between two heartbeats
  // What this device is known by at registration; kept in the preferences from its first use.
  std::string DeviceUniqueIdentifier();
  engine::Routine GetUserData(std::string name, std::string fbid);
  void LoginAnonim();
  engine::Routine LoginAsAnonim();
  void CallPing();
  engine::Routine DelaytoPing();
  engine::Routine PingGoogle();
  void Start() override;
  void OnApplicationQuit() override;

  // --- Game-mode records and coins.
  engine::Routine GetPlayerModalidade(int modal);
  engine::Routine InserirModalidade(int mod);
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
  // The friends' levels, for ids joined by "-" with a closing "-"; only while logged in to the
  // social network.
  engine::Routine GetLevels(std::string idfbs);
  engine::Routine RegBuyChat(int chatId);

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

  // --- Challenges between friends and random matches.
  std::vector<std::string> strs;   // records of the last challenge answer
  std::vector<std::string> strsV;  // records of the last answer to my challenge
  int tamanho = 0;
  bool encontroudesaf = false;
  bool viramdesaf = false;
  std::string TextSeconds;
  engine::SceneObject* GmObjChallenge = nullptr;       // received-challenge card; later children are rows
  engine::SceneObject* GmObjChallengeVisto = nullptr;  // the answer card shown to the challenger
  engine::SceneObject* Animation = nullptr;            // shown while a challenge is sent
  engine::SceneObject* panelNoLogin = nullptr;         // the friends screen without a social login
  static constexpr double kVistoShown = 30;            // the answer card's time on screen
  static constexpr double kConviteWait = 3;            // before each challenge request
  static constexpr double kConviteRecheck = 1.4;       // after it, before the next turn
  static constexpr double kVistoRecheck = 1;
  engine::Routine VerificaConvite();  // the challenge polling loop
  engine::Routine VerificaDesafio();
  void StartVerificaConvite();
  void StopVerificaConvite();
  void ResetarConvitesVisto();
  // Removes challenge rows 1 to `tamanho` and polls again.
  void ResetarConvites();
  // Refuses the challenge whose id is the card's name, or the name of the button's parent.
  void RejectChallenge(const engine::SceneObject& card);
  void DontPlay(const engine::SceneObject& button);
  engine::Routine DesatChallengeVisto();
  void Convidar(const std::string& par);
  engine::Routine InserirConvite(std::string par);
  engine::Routine ProcurarConviteVisto();  // the answer polling loop
  engine::Routine VerificaDesafioVisto();
  void StopVerificaDesafioVisto();
  engine::Routine AceitarDesafio(std::string desafiador);
  engine::Routine RejeitarDesafio(std::string desafiador);
  void Jogar(const std::string& idadversa);
  engine::Routine Play(std::string idadversa);
  void CallAmbosViram(const std::string& idadvers);
  void CallMatchRandom(int advers);

  // --- Presence, friends' state and bots.
  bool ontelafriends = false;
  std::string IdFBs;
  static constexpr double kOnlineNowPeriod = 15;  // seconds of real time
  static constexpr double kPlayersStatePeriod = 17;
  static constexpr int kTimeupChanged = 5;
  engine::Routine OnlineNow();  // the presence loop
  engine::Routine PutOnline();  // the heartbeat
  void OnTelaPlayFriends(bool value);
  engine::Routine GetPlayersState(std::string idfbs);
  engine::Routine AttemptMultiplayerGame(bool Random);
  // Sends the friends' ids ("NotificarTodosAmigos") once the account login has stored "IdPlayer".
  void GetIdPlayerFromIdFacebook(const std::string& idfb);
  engine::Routine NotificarTodosAmigos(std::string idfb);
  engine::Routine RegisterBot(int idplayer);
  engine::Routine GetBotData();
  engine::Routine SetBotBusy(int idplayer, int busy);
  void CallSetBotBusy();

  // --- Requests no flow of the game starts, for the screens that want them.
  static constexpr double kAnotherLoggedPeriod = 0.6;
  static constexpr double kRandomsOnlinePeriod = 10.5;
  static constexpr double kRandomsOnlineShown = 3;
  // Numbers this device's login of the account, then watches for a login elsewhere.
  // An account login starts LoginBDFB when hooks.anotherLogged is set; a new login, account or
  // anonymous, stops the watch (StopAnotherLogged).
  engine::Routine LoginBDFB();
  engine::Routine AnotherLogged();
  void StopAnotherLogged();
  engine::Routine GetRandomsOnline();
  engine::Routine InternetCheck();
  // The registration script's address as the back end gives it.
  engine::Routine GetUrl();
  engine::Routine AmigosNuvi();
  engine::Routine InsertBotsonModalidade();
  engine::Routine GetInfoChat();
  engine::Routine GetChatBuyPlayer();

  // --- Update check and picture upload.
  engine::SceneObject* buttonShareLevelUp = nullptr;  // hidden while the screen is captured
  std::string image;  // the last upload's answer: the stored picture's name, or why it failed
  engine::Routine UpdateAvailable();
  void GoToStore();
  void ButtonUpdate();
  // Opens `url` in the browser (hooks.openLink), or writes it to the log when there is none.
  void OpenLink(const std::string& url);
  // Captures the screen and uploads it; a level-up is then shared with the stored picture.
  void ScreenShot();
  engine::Routine Shot();
  // Where the back end serves an uploaded picture.
  std::string PictureUrl(const std::string& name) const;

  // The request frame: POSTs `fields` to Address(base, requestName) and hands the answer to
  // `onAnswer`; on failure hands the error to `onError` and writes "<requestName> failed: <why>"
  // to the log, unless the failure is one nobody needs to hear of (an answer past the size cap is
  // always heard of). Requests below the back-end host carry the device's secret, and a secret
  // issued in an answer is stored for the requests after it. `backEndHeaders` are sent along only
  // to the back-end host too.
  enum class OnFailure { Log, Ignore };
  using AnswerHandler = std::function<void(const std::string&)>;
  engine::Routine PostRequest(std::string base, std::string requestName, http::FormFields fields,
                              AnswerHandler onAnswer = {}, OnFailure onFailure = OnFailure::Log,
                              AnswerHandler onError = {}, http::Headers backEndHeaders = {});
  // The same frame for a POST to a complete address (a bare query), for a GET of a complete
  // address, and for an upload with one file part.
  engine::Routine PostToUrl(std::string url, std::string requestName, http::FormFields fields,
                            AnswerHandler onAnswer = {}, OnFailure onFailure = OnFailure::Log,
                            AnswerHandler onError = {}, http::Headers backEndHeaders = {});
  engine::Routine GetRequest(std::string url, std::string requestName, AnswerHandler onAnswer = {},
                             OnFailure onFailure = OnFailure::Log, AnswerHandler onError = {});
  engine::Routine UploadRequest(std::string url, std::string requestName, http::FormFields fields,
                                std::string fileField, std::string fileName, std::string fileBytes,
                                AnswerHandler onAnswer = {}, AnswerHandler onError = {});
  static std::string Address(const std::string& base, std::string_view requestName);
  const std::string& host() const { return host_; }

 private:
  int Stored(std::string_view key) const;
  std::string StoredText(std::string_view key) const;
  // The device's secret, and `extra`, when `url` is below the back-end host; nothing otherwise.
  http::Headers SecretHeaders(const std::string& url, http::Headers extra = {}) const;
  engine::Routine Finish(std::shared_ptr<http::WebRequest> request, std::string url, std::string requestName,
                         AnswerHandler onAnswer, OnFailure onFailure, AnswerHandler onError);

  // A login that failed: refused as another device's player, the player is told (hooks).
  void LoginFailed();

  std::string host_;
  long failedStatus_ = 0;  // while an `onError` handler runs: the failed answer's HTTP status, or 0
  const std::string* failedAnswer_ = nullptr;  // and its body
};

}  // namespace tabuleiro
