/*
 * Runs the `backend` command: it parses the arguments, opens a game session with a scene that
 * holds just the game's back-end client, and then either hands over to a named flow or posts one
 * request and prints its answer. Arguments are checked before the session opens, so a wrong
 * command line leaves the data folder alone. One deadline covers everything after the scene has
 * loaded. Failures while running return 1 with the reason on standard error, while unusable
 * arguments throw UsageError.
 */
#include "app/BackendCommand.h"

#include <chrono>
#include <iostream>
#include <optional>

#include "app/BackendFlows.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/MatchOptions.h"
#include "backend/QueryManager.h"
#include "platform/engine/Engine.h"

namespace tabuleiro::app {
namespace {

// Printed word for word by --help. Its defaults and flow list are typed by hand, so a change to
// the parsing below, to FlowOptions or to FlowNames must be repeated here; the default timeout of
// 10, for example, is set again in RunBackendCommand.
constexpr const char* kUsage = R"(Usage: tabuleiro backend [OPTIONS] REQUEST [FIELD=VALUE ...]
       tabuleiro backend [OPTIONS] --flow FLOW [FLOW OPTIONS]

Sends one request of the game's web back end through the game's own client, as the game sends it,
and prints the answer on one line. The request carries this device's secret from the preferences,
and a secret issued in the answer (at a first registration) is stored there for the next ones.
The back end is TABULEIRO_BACKEND_URL (default http://127.0.0.1:8080/).

  tabuleiro backend RegisterAnonim deviceid=d1 Nome=Ana versao=1
  tabuleiro backend GetPlayerModalidade player=11 tipojogo=1
  tabuleiro backend --script ranking GetTopRunModalidade tipojogo=1 country=

With --flow it runs what the game does with its back end, through the game's own components, and
prints what was stored or shown. Every flow logs in first, as the game does when its menu starts:
anonymously with the nickname NAME (stored as "p1Name"), or with the account of the
social-network id ID; the data folder is the device (its preferences keep its secret). An account
login carries the social network's token of the account when the device is signed in to it (as
after --account), which lets a device log in to an account another device registered.
  login        the login: the player's id, coins and name, and one line per variant with its
               points, level, wins, draws and losses ("record V pontos P level L ...")
  result       a finished online match of --variant with --stake and --totals: the stake taken,
               then the match's end as the match scene reports it; prints the coins, the
               variant's record and the count of finished matches
  challenge    challenges the friend --friend ID (needs --social-id or --account)
  challenges   waits for a challenge, as the polling after an account login does, and accepts
               it; prints the challenge and the room (needs --social-id or --account)
  answer       waits for the answer to this player's challenge; prints the room, or who refused
  presence     whether each of --friends is online
  bot          a bot opponent for --variant handed out, taken and freed
  ranking      the rank screen's lists of --variant: the top players, then --friends by points
  news         the news post --post-version, shown once per device
  update       the update check: "update offered" or "up to date"
  upload       uploads --picture as the screen's capture and fetches it back

Options:
  --script NAME      the script the request belongs to: registar (default; RegisterAnonim is sent
                     as "&functionName=" as the game does), desafiar, ranking, or learner (the bot
                     and learning service)
  --flow FLOW        one of the flows above instead of one request
  --name NAME        the nickname (anonymous) or the account's first name (default "Jogador")
  --social-id ID     log in with this social-network account instead of anonymously
  --account NAME     sign in to this account of the social-network stand-in first (its test
                     sign-in, offered on this machine only) and log in with it
  --variant V        pia, seca or nuvi (default seca)
  --stake N          the coins bet (result, challenge; default 10)
  --totals A,B       the finished match's totals, this player's first (default 25,23)
  --opponent-level N the opponent's level in a result (default 1)
  --friend ID        the friend challenged
  --friends A,B,...  social-network ids for presence and ranking
  --post-version N   the news post this build knows of (default 1)
  --picture FILE     the picture uploaded
  --timeout S        give up after S seconds (default 10)
  --data-dir DIR     the data folder (preferences with this device's secret, log)
  --verbose          copy the debug log to standard error
  --help             print this help

Exit status: 0 when the request was answered (the flow did what it printed), 1 when it failed
(the reason on standard error), 2 for a command line that cannot be used.
)";

constexpr const char* kSceneName = "BackendRequest";
// The name the single request runs under; the wait and the failure message both look the routine
// up by it.
constexpr const char* kFlowRoutine = "request";

// The request base of the script, as the game's client holds it.
std::string Base(const QueryManager& query, const BackendSettings& settings, const std::string& script,
                 const std::string& request) {
  // Most bases are the client's own addresses, so a request goes where the game would send it; the
  // ranking address is put together here from the host in the settings. The extra "&" applies to
  // RegisterAnonim alone. An unknown script name throws, which the early check below relies on.
  if (script == "registar") return request == "RegisterAnonim" ? query.Playerurl + "&" : query.Playerurl;
  if (script == "desafiar") return query.Desafiourl;
  if (script == "ranking") return BackendSettings::AsHost(settings.host) + "Zuvani/nuvi/ranking.php?";
  if (script == "learner") return query.AILearnerURL;
  throw UsageError("--script must be registar, desafiar, ranking or learner, not '" + script + "'");
}

}  // namespace

int RunBackendCommand(std::vector<std::string> arguments) {
  return RunBackendCommand(std::move(arguments), std::cout);
}

int RunBackendCommand(std::vector<std::string> arguments, std::ostream& out) {
  ArgumentReader reader(std::move(arguments));
  MatchOptions options;
  std::string script = "registar";
  double timeout = 10;
  std::optional<std::string> request;
  std::optional<std::string> flow;
  FlowOptions flowOptions;
  http::FormFields fields;
  // Options may stand anywhere among the other arguments. The first argument that is no option
  // becomes the request name, and each later one must be a form field.
  while (!reader.Done()) {
    const std::string argument = reader.Next();
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return 0;
    }
    if (argument == "--script") {
      script = reader.Value(argument);
    } else if (argument == "--flow") {
      flow = reader.Value(argument);
    } else if (argument == "--name") {
      flowOptions.name = reader.Value(argument);
    } else if (argument == "--social-id") {
      flowOptions.socialId = reader.Value(argument);
    } else if (argument == "--account") {
      flowOptions.account = reader.Value(argument);
    } else if (argument == "--variant") {
      flowOptions.variant = ParseVariant(reader.Value(argument));
    } else if (argument == "--stake") {
      flowOptions.stake = reader.IntValue(argument, 1, 1000000);
    } else if (argument == "--totals") {
      // Exactly two counts from 0 to 48, this player's total first, as the result flow reads them
      // by index.
      flowOptions.totals = reader.CountsValue(argument, 2, 0, 48);
    } else if (argument == "--opponent-level") {
      flowOptions.opponentLevel = reader.IntValue(argument, 1, 1000);
    } else if (argument == "--friend") {
      flowOptions.friendId = reader.Value(argument);
    } else if (argument == "--friends") {
      flowOptions.friends = SplitList(reader.Value(argument));
    } else if (argument == "--post-version") {
      flowOptions.postVersion = reader.IntValue(argument, 0, 1000000);
    } else if (argument == "--picture") {
      flowOptions.picture = reader.Value(argument);
    } else if (argument == "--timeout") {
      timeout = reader.NumberValue(argument, 0.1, 600);
    } else if (argument == "--data-dir" || argument == "--verbose") {
      options.Read(reader, argument);
    } else if (argument.starts_with("-")) {
      // This test comes before the request and field cases, so neither can begin with a dash; a
      // field's value still can, as in "x=-1".
      ArgumentReader::Unknown(argument);
    } else if (!request) {
      request = argument;
    } else {
      // Split at the first "=", so "Nome=a=b" gives the field Nome the value "a=b". "country=" is
      // accepted and sends an empty value, while "=x" has no field name and is refused.
      const std::size_t equals = argument.find('=');
      if (equals == std::string::npos || equals == 0) {
        throw UsageError("a form field is FIELD=VALUE, not '" + argument + "'");
      }
      fields.emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
    }
  }
  // The two forms exclude each other; exactly one of flow and request is set from here on, which
  // the dereferences below depend on.
  if (flow && (request || !fields.empty())) throw UsageError("--flow takes no request");
  if (!flow && (!request || request->empty())) throw UsageError("backend needs the name of a request");
  const BackendSettings settings = BackendSettings::FromEnvironment();
  if (flow) CheckFlow(*flow, flowOptions);
  if (!flow) {
    // The script is checked before the data folder is touched.
    const QueryManager probe(settings);
    Base(probe, settings, script, *request);
  }

  GameSession session(options.dataDir, options.verbose, options.seed);
  engine::Engine& engine = session.engine();
  QueryManager* query = nullptr;
  // `query` stays null until the scene's builder has run, so nothing may use it before the scene
  // is loaded. The component belongs to the scene, and this pointer does not own it.
  engine.scenes().Register(kSceneName, [&](engine::Engine&, engine::SceneObject& root) {
    query = &root.AddChild("QueryObject").AddComponent<QueryManager>(settings);
  });
  engine.LoadScene(kSceneName);
  engine.Step(1.0 / 60);
  // Set once and shared by the sign-in, the login and the flow: with a timeout of 10, a sign-in
  // that takes 4 seconds leaves 6 for the rest. The cast is needed because a duration in double
  // does not convert implicitly to the clock's own.
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeout));
  if (flow && !flowOptions.account.empty()) {
    auto signedIn = session.social().LogInAsTestAccount(flowOptions.account);
    StepUntil(
        engine, [&signedIn] { return signedIn->done; }, deadline);
    if (!signedIn->Ok()) {
      // An empty error means that the wait ran out before the sign-in service said anything.
      std::cerr << "tabuleiro backend: the sign-in as " << flowOptions.account
                << " was refused: " << (signedIn->error.empty() ? "no answer in time" : signedIn->error)
                << "\n";
      return 1;
    }
    // The account's id replaces any --social-id given, and it is what makes the flow log in with
    // the account instead of anonymously.
    flowOptions.socialId = session.social().CurrentAccessToken().userId;
  }
  if (flow) return RunFlow(*flow, flowOptions, engine, *query, deadline, out);

  // Optional, so that an empty answer, which is printed as an empty line, differs from no answer
  // at all.
  std::optional<std::string> answer;
  query->StartRoutine(query->PostRequest(Base(*query, settings, script, *request), *request,
                                         std::move(fields), [&](const std::string& text) { answer = text; }),
                      kFlowRoutine);
  // Waits for the routine and not for the answer, so a request that fails ends the wait at once
  // instead of using up the timeout.
  StepUntil(
      engine, [&] { return !query->IsRunning(kFlowRoutine); }, deadline);
  if (!answer) {
    // The client wrote why to the log.
    std::cerr << "tabuleiro backend: "
              << WhyFailed(engine, *request,
                           *request + (query->IsRunning(kFlowRoutine) ? " got no answer in time" : " failed"))
              << "\n";
    return 1;
  }
  out << *answer << "\n";
  return 0;
}

}  // namespace tabuleiro::app
