/*
 * Runs the named flows of the `backend` command against the game's own back-end components.
 * CheckFlow refuses an unknown flow or missing options before anything starts, then RunFlow builds
 * a Flow, which logs in and carries out one flow. A flow follows one pattern: set preferences and
 * hooks, start a client routine, step the engine until the routine ends or a hook is called, then
 * judge success from the hooks, the preferences or the debug log. All waits share the deadline
 * given by the caller. The public StepUntil and WhyFailed also serve the single request of the
 * command.
 */
#include "app/BackendFlows.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <thread>

#include "app/CommandLine.h"
#include "backend/AnswerText.h"
#include "backend/NewPostManager.h"
#include "backend/QueryManager.h"
#include "backend/Ranking.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app {

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr const char* kLogin = "login";

// A file that cannot be opened gives an empty string, the same as an empty file; CheckFlow depends
// on this to refuse both.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One run of a flow: the engine stepped in real time, what the flow prints, and why it failed.
class Flow {
 public:
  Flow(const FlowOptions& options, engine::Engine& engine, QueryManager& query,
       std::chrono::steady_clock::time_point deadline, std::ostream& out)
      : options_(options),
        engine_(engine),
        query_(query),
        stored_(engine.preferences()),
        deadline_(deadline),
        out_(out) {}

  // Returns the exit status, 0 or 1. The last line takes any name not listed above as "upload", so
  // the name must have passed CheckFlow. A new flow needs a line here, an entry in FlowNames and a
  // place in the usage text.
  int Run(const std::string& flow) {
    if (flow == "login") return LogIn() ? PrintLogin() : 1;
    if (!LogIn()) return 1;
    if (flow == "result") return Result();
    if (flow == "challenge") return Challenge();
    if (flow == "challenges") return Challenges();
    if (flow == "answer") return Answer();
    if (flow == "presence") return Presence();
    if (flow == "bot") return Bot();
    if (flow == "ranking") return Rankings();
    if (flow == "news") return News();
    if (flow == "update") return Update();
    return Upload();
  }

 private:
  bool StepUntil(const std::function<bool()>& done) { return app::StepUntil(engine_, done, deadline_); }
  // True means that the routine no longer runs, not that it succeeded: one that failed or was
  // never started also counts. The callers therefore look for a stored value, a hook's call or a
  // log line afterwards.
  bool Settled(const std::string& routine) {
    return StepUntil([&] { return !query_.IsRunning(routine); });
  }
  // Returns 1 so that a flow can end with `return Fail(...)`.
  int Fail(const std::string& why) {
    std::cerr << "tabuleiro backend: " << why << "\n";
    return 1;
  }

  // As the game logs in at start: anonymously with the nickname, or with the account; then the
  // records of the three variants.
  bool LogIn() {
    // The data folder may hold the id of an earlier run. With it removed, finding the key after
    // the wait proves that this login stored it.
    stored_.DeleteKey(keys::kIdPlayer);
    bool refused = false;
    query_.hooks.loginRefused = [&refused] { refused = true; };
    const bool account = !options_.socialId.empty();
    if (account) {
      stored_.SetString(keys::kCompleteName, options_.name);
      stored_.SetString(keys::kFbORappleID, options_.socialId);
      // Tells the client that the social network is signed in, which the account login stands for
      // in this run.
      query_.hooks.socialLoggedIn = [] { return true; };
      query_.StartRoutine(query_.GetUserData(options_.name, options_.socialId), kLogin);
    } else {
      stored_.SetString(keys::kP1Name, options_.name);
      query_.LoginAnonim();
    }
    const bool answered =
        StepUntil([&] { return !query_.IsRunning("LoginAsAnonim") && !query_.IsRunning(kLogin); });
    // Checked before the missing id, so that a refusal gets its own explanation and not the
    // general message.
    if (refused) {
      Fail(
          "the login was refused: this player belongs to another device, and this one shows neither its "
          "secret nor a social-network token of the account");
      return false;
    }
    if (!answered || !stored_.HasKey(keys::kIdPlayer)) {
      const char* request = account ? "RegisterUser" : "RegisterAnonim";
      Fail(WhyFailed(engine_, request,
                     answered ? "the login answer was not this device's" : "no login in time"));
      return false;
    }
    if (!Settled("GetPlayerModalidade")) {
      Fail("the records did not come in time");
      return false;
    }
    return true;
  }

  void PrintRecord(int variant) {
    out_ << "record " << variant;
    for (std::string_view word :
         {keys::kPontos, keys::kLevel, keys::kVitoria, keys::kEmpate, keys::kDerrota}) {
      const std::string key = keys::PerVariant(word, variant);
      // A dash marks a value that was never stored, as distinct from a stored 0.
      out_ << " " << word << " " << (stored_.HasKey(key) ? std::to_string(stored_.GetInt(key)) : "-");
    }
    out_ << "\n";
  }

  int PrintLogin() {
    out_ << "IdPlayer " << stored_.GetInt(keys::kIdPlayer) << "\nMoeda " << stored_.GetInt(keys::kMoeda)
         << "\ncompleteName " << stored_.GetString(keys::kCompleteName) << "\n";
    for (int variant = 0; variant < 3; ++variant) PrintRecord(variant);
    return 0;
  }

  // A finished online match: the stake taken at its start, then the match controller's own end of
  // match (points, level, coins and the count of finished matches) with the totals given.
  int Result() {
    const int variant = options_.variant;
    stored_.SetInt(keys::kTipoJogo, variant);
    stored_.SetInt(keys::kLevelAdversario, options_.opponentLevel);
    // The variant's own copy of this key marks that its record exists on the back end. It is set
    // to 1 only after the insert has ended, so later runs with the same data folder skip the
    // insert.
    const std::string created = keys::PerVariant(keys::kTipoJogo, variant);
    if (stored_.GetInt(created) == 0) {
      query_.StartRoutine(query_.InserirModalidade(variant), "InserirModalidade");
      if (!Settled("InserirModalidade")) return Fail("the record was not made in time");
      stored_.SetInt(created, 1);
    }
    stored_.SetInt(keys::kAposta, options_.stake);
    // The balance on the device and the one on the back end change separately: with 100 coins and
    // a stake of 10, 90 is stored here and -10 is sent.
    stored_.SetInt(keys::kMoeda, stored_.GetInt(keys::kMoeda) - options_.stake);
    query_.SetPlayerMoeda(-options_.stake);
    if (!Settled("UpdateMoeda") || engine_.log().Contains("UpdateMoeda failed"))
      return Fail(WhyFailed(engine_, "UpdateMoeda", "the stake was not taken in time"));
    // The match controller is added without a match scene; it gets the object that carries the
    // client, through which it reports the result.
    Master& master = query_.object().AddChild("Manager").AddComponent<Master>();
    master.queryObject = &query_.object();
    engine_.Step(kFrame);  // the controller starts
    // The match state is static and so shared by every controller: it has to be filled in before
    // Vencedor reads it, and the multiplayer flag is put back afterwards.
    Master::multiplayerstatic = true;
    Master::vez = 0;
    Master::somaPlayer1 = options_.totals[0];
    Master::somaPlayer2 = options_.totals[1];
    Master::Vencedor();
    Master::multiplayerstatic = false;
    // Three routines may follow the end of a match, and the flow waits until none of them runs.
    if (!StepUntil([&] {
          return !query_.IsRunning("UpdateMoeda") && !query_.IsRunning("AtualizarModalidade") &&
                 !query_.IsRunning("OneMoreGame");
        }))
      return Fail("the result was not reported in time");
    // The log names the request and not the routine: AtualizarModalidade appears as
    // SetPlayerModalidade, and OneMoreGame as OneMoreGamePlayed.
    for (const char* request : {"UpdateMoeda", "SetPlayerModalidade", "OneMoreGamePlayed"}) {
      if (engine_.log().Contains(std::string(request) + " failed"))
        return Fail(WhyFailed(engine_, request, ""));
    }
    out_ << "Moeda " << stored_.GetInt(keys::kMoeda) << "\n";
    PrintRecord(variant);
    for (const std::string& line : engine_.log().Lines()) {
      // "Result: " is 8 characters long, so "Result: 12" prints as "games played 12".
      if (line.starts_with("Result: ")) out_ << "games played " << line.substr(8) << "\n";
    }
    return 0;
  }

  int Challenge() {
    stored_.SetInt(keys::kAposta, options_.stake);
    stored_.SetInt(keys::kTipoJogo, options_.variant);
    std::optional<std::string> challenged;
    // The hook's call, which brings the friend's player id, is the sign that the challenge was
    // stored; a routine that ends without it is a failure.
    query_.hooks.notifyChallenge = [&](const std::string& player) { challenged = player; };
    query_.Convidar(options_.friendId);
    if (!Settled("InserirConvite") || !challenged)
      return Fail(WhyFailed(engine_, "InserirDesafio", "the challenge was not stored in time"));
    out_ << "challenged " << options_.friendId << " (player " << *challenged << ")\n";
    return 0;
  }

  // The challenge polling that runs after an account login finds a challenge; it is accepted.
  int Challenges() {
    std::optional<std::string> challenge, room;
    query_.hooks.apanharDesafio = [&](const std::string& record) { challenge = record; };
    query_.hooks.splitDados = [&](const std::string& records) { room = records; };
    if (!StepUntil([&] { return challenge.has_value(); })) return Fail("no challenge came in time");
    out_ << "challenge " << *challenge << "\n";
    // The record's fields are separated by "_" and the first one identifies the challenge:
    // "57_x_y" would accept 57.
    query_.StartRoutine(query_.AceitarDesafio(answer::Split(*challenge, '_')[0]), "AceitarDesafio");
    // The wait also ends when the routine stops without a room, so a failed acceptance is reported
    // at once; the test of `room` after it tells the two cases apart.
    if (!StepUntil([&] { return room.has_value() || !query_.IsRunning("AceitarDesafio"); }) || !room)
      return Fail(WhyFailed(engine_, "AcceptDesafio", "the challenge was not accepted in time"));
    out_ << "room " << *room << "\n";
    return 0;
  }

  // The challenger's polling for the answer, and the room of an accepted challenge.
  int Answer() {
    std::optional<std::string> room, refused;
    query_.hooks.splitDados = [&](const std::string& records) { room = records; };
    query_.hooks.desafioRejeitado = [&](const std::string& friendId) { refused = friendId; };
    query_.StartRoutine(query_.ProcurarConviteVisto(), "ProcurarConviteVisto");
    // The polling can end in two ways, each with its own hook; whichever is called first ends the
    // wait. A refusal is still an answer, so both return 0.
    if (!StepUntil([&] { return room || refused; })) return Fail("no answer came in time");
    if (refused) {
      out_ << "refused by " << *refused << "\n";
    } else {
      out_ << "room " << *room << "\n";
    }
    return 0;
  }

  std::string FriendsJoined(char separator) const {
    std::string joined;
    // The separator also follows the last id: 11 and 12 with "-" give "11-12-".
    for (const std::string& id : options_.friends) joined += id + separator;
    return joined;
  }

  int Presence() {
    std::optional<std::vector<std::string>> states;
    query_.hooks.putOnlines = [&](const std::vector<std::string>& got) { states = got; };
    query_.StartRoutine(query_.GetPlayersState(FriendsJoined('-')), "GetPlayersState");
    if (!StepUntil([&] { return states.has_value(); }))
      return Fail(WhyFailed(engine_, "GetPlayersState", "no states came in time"));
    for (std::size_t i = 0; i < options_.friends.size(); ++i) {
      // States are matched to friends by position. With friends a, b, c and the states "1" and
      // "0", a is online, b is offline, and c, which has no state, is offline too.
      const bool online = i < states->size() && (*states)[i] != "0" && !(*states)[i].empty();
      out_ << options_.friends[i] << (online ? " online\n" : " offline\n");
    }
    return 0;
  }

  int Bot() {
    stored_.SetInt(keys::kTipoJogo, options_.variant);
    // Removed so that the key, if present after the request, belongs to the bot just handed out.
    stored_.DeleteKey(keys::kIdAdversario);
    query_.StartRoutine(query_.GetBotData(), "GetBotData");
    if (!Settled("GetBotData") || !stored_.HasKey(keys::kIdAdversario))
      return Fail(WhyFailed(engine_, "GetBotData", "no bot was handed out"));
    const int bot = stored_.GetInt(keys::kIdAdversario);
    out_ << "bot " << bot << " level " << stored_.GetInt(keys::kLevelAdversario) << " name "
         << stored_.GetString(keys::kNameAdvers) << "\n";
    query_.StartRoutine(query_.SetBotBusy(bot, 1), "SetBotBusy");
    // The end of the routine does not tell whether the bot was taken; the client's log line does.
    if (!Settled("SetBotBusy") || !engine_.log().Contains("Bot: busy"))
      return Fail(WhyFailed(engine_, "SetBotBusy", "the bot was not taken"));
    out_ << "bot busy\n";
    // The client's own call for releasing the bot. It runs under the same routine name as the
    // taking, so the log line "Bot: free" tells the second outcome from the first.
    query_.CallSetBotBusy();
    if (!Settled("SetBotBusy") || !engine_.log().Contains("Bot: free"))
      return Fail(WhyFailed(engine_, "SetBotBusy", "the bot was not freed"));
    out_ << "bot free\n";
    return 0;
  }

  // The rank screen's two lists of the variant: the top players, then the friends (the ids given,
  // named by their ids) ordered by their points.
  int Rankings() {
    Ranking& ranking = query_.object().AddComponent<Ranking>();
    ranking.socialLoggedIn = [] { return true; };
    std::optional<std::vector<Ranking::TopRunners>> top;
    std::optional<std::vector<Ranking::Players>> friends;
    const int variant = options_.variant;
    ranking.showTop = [&](int shown, const std::vector<Ranking::TopRunners>& runners) {
      // The lists arrive with the variant they belong to; those of the other variants are ignored.
      if (shown == variant) top = runners;
    };
    ranking.showFriends = [&](int shown, const std::vector<Ranking::Players>& players) {
      if (shown == variant) friends = players;
    };
    if (!StepUntil([&] { return top.has_value(); })) return Fail("the top players did not come in time");
    for (const Ranking::TopRunners& runner : *top)
      out_ << "top " << runner.nomeT << " " << runner.pontosT << "\n";
    // The ids stand in for the names as well, since there is no friends list from the social
    // network here. The points start at 0.
    for (const std::string& id : options_.friends) ranking.lista_Players.push_back({"", 0, id, id});
    ranking.ConcatIdPlayers();
    if (!StepUntil([&] { return friends.has_value(); }))
      return Fail("the friends ranking did not come in time");
    for (const Ranking::Players& player : *friends)
      out_ << "friend " << player.nome << " " << player.pontos << "\n";
    return 0;
  }

  int News() {
    NewPostManager& post = query_.object().AddComponent<NewPostManager>();
    post.versaoDb = options_.postVersion;
    post.CheckNewPost();
    if (!StepUntil([&] { return !post.IsRunning("NewPostAvailable"); }))
      return Fail("the news post did not come in time");
    // Three outcomes: a post to show, the log line for a version this device has already seen, or
    // neither, which means the fetch failed.
    if (post.showPost) {
      out_ << "news post " << options_.postVersion << " shown (" << post.img.size() << " bytes)\n";
    } else if (engine_.log().Contains("Mesma versao")) {
      out_ << "news post " << options_.postVersion << " already seen\n";
    } else {
      return Fail("the news post could not be fetched");
    }
    return 0;
  }

  int Update() {
    engine::SceneObject& panel = query_.object().AddChild("PanelUpdate");
    // The panel must start hidden, because its active state after the check is read as the answer:
    // the client shows it when an update is offered.
    panel.SetActive(false);
    query_.PanelUpdate = &panel;
    query_.StartRoutine(query_.UpdateAvailable(), "UpdateAvailable");
    if (!Settled("UpdateAvailable")) return Fail("the update check did not come in time");
    if (engine_.log().Contains("UpdateAvailable failed"))
      return Fail(WhyFailed(engine_, "UpdateAvailable", ""));
    out_ << (panel.activeSelf() ? "update offered\n" : "up to date\n");
    return 0;
  }

  // The screen's capture (the picture given), uploaded, then fetched back where it is shared from.
  int Upload() {
    const std::string picture = ReadFile(options_.picture);
    // Replaces the screen capture: the client asks for a file at `path` and gets the given
    // picture's bytes. The lambda holds its own copy of them.
    engine_.screen().capture = [picture](const std::string& path) {
      std::ofstream(path, std::ios::binary) << picture;
      return true;
    };
    std::optional<std::string> shared;
    // The hook receives the uploaded image's name, which is turned into the address for fetching
    // it back.
    query_.hooks.shareLevelUp = [&](const std::string& image) { shared = query_.PictureUrl(image); };
    query_.ScreenShot();
    if (!Settled("Shot") || !shared) return Fail("the upload failed: " + query_.image);
    out_ << "uploaded " << query_.image << "\n";
    std::optional<std::string> fetched;
    query_.StartRoutine(
        query_.GetRequest(*shared, "picture", [&](const std::string& bytes) { fetched = bytes; }), "picture");
    if (!Settled("picture") || !fetched)
      return Fail(WhyFailed(engine_, "picture", "the picture was not fetched"));
    // The fetched bytes are compared with the ones sent, but a difference is just printed; the
    // status is 0 either way.
    out_ << "fetched " << fetched->size() << " bytes" << (*fetched == picture ? ", the same" : ", different")
         << "\n";
    return 0;
  }

  // The options, engine, client and stream are borrowed and must outlive the flow; RunFlow uses
  // the object within a single call, so its arguments do.
  const FlowOptions& options_;
  engine::Engine& engine_;
  QueryManager& query_;
  preferences::Preferences& stored_;
  std::chrono::steady_clock::time_point deadline_;
  std::ostream& out_;
};

}  // namespace

// The condition is tested before the clock, so a state already reached succeeds even after the
// deadline. Each frame advances the engine by 1/60 second but sleeps just 1 ms, which leaves the
// network time to answer while game time may run faster than the clock.
bool StepUntil(engine::Engine& engine, const std::function<bool()>& done,
               std::chrono::steady_clock::time_point deadline) {
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    engine.Step(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Searches the whole debug log for "REQUEST failed" and returns the last such line, or `otherwise`
// when there is none. The match is by substring, so the name must be the one the client writes to
// the log.
std::string WhyFailed(engine::Engine& engine, const std::string& request, std::string otherwise) {
  for (const std::string& line : engine.log().Lines()) {
    if (line.find(request + " failed") != std::string::npos) otherwise = line;
  }
  return otherwise;
}

const std::vector<std::string>& FlowNames() {
  static const std::vector<std::string> names = {"login",  "result",   "challenge", "challenges",
                                                 "answer", "presence", "bot",       "ranking",
                                                 "news",   "update",   "upload"};
  return names;
}

void CheckFlow(const std::string& flow, const FlowOptions& options) {
  const std::vector<std::string>& names = FlowNames();
  if (std::find(names.begin(), names.end(), flow) == names.end())
    throw UsageError("--flow: there is no flow '" + flow + "' (see --help)");
  // The flows that speak to a friend need the player's social-network account.
  if ((flow == "challenge" || flow == "challenges" || flow == "answer") && options.socialId.empty() &&
      options.account.empty())
    throw UsageError("--flow " + flow + " needs --social-id or --account");
  if (flow == "challenge" && options.friendId.empty()) throw UsageError("--flow challenge needs --friend");
  if ((flow == "presence" || flow == "ranking") && options.friends.empty())
    throw UsageError("--flow " + flow + " needs --friends");
  // The picture is read here just to see that it has content, and again by the flow itself, so a
  // wrong path is reported before any login.
  if (flow == "upload" && ReadFile(options.picture).empty())
    throw UsageError("--flow upload needs --picture FILE, a PNG or JPEG picture that can be read");
}

int RunFlow(const std::string& flow, const FlowOptions& options, engine::Engine& engine, QueryManager& query,
            std::chrono::steady_clock::time_point deadline, std::ostream& out) {
  return Flow(options, engine, query, deadline, out).Run(flow);
}

}  // namespace tabuleiro::app
