#include "app/BackendCommand.h"

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/MatchOptions.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app {
namespace {

constexpr const char* kUsage = R"(Usage: tabuleiro backend [OPTIONS] REQUEST [FIELD=VALUE ...]
       tabuleiro backend [OPTIONS] --flow login [--name NAME] [--social-id ID]

Sends one request of the game's web back end through the game's own client, as the game sends it,
and prints the answer on one line. The request carries this device's secret from the preferences,
and a secret issued in the answer (at a first registration) is stored there for the next ones.
The back end is TABULEIRO_BACKEND_URL (default http://127.0.0.1:8080/).

  tabuleiro backend RegisterAnonim deviceid=d1 Nome=Ana versao=1
  tabuleiro backend GetPlayerModalidade player=11 tipojogo=1
  tabuleiro backend --script ranking GetTopRunModalidade tipojogo=1 country=

With --flow login it logs in as the game does after start-up, anonymously with the nickname NAME
(stored as "p1Name"), or with the account of the social-network id ID, waits for the records of
the three variants and prints what the login stored: the player's id, coins and name, and one
line per variant with its points, level, wins, draws and losses.

Options:
  --script NAME    the script the request belongs to: registar (default; RegisterAnonim is sent
                   as "&functionName=" as the game does), desafiar, ranking, or learner (the bot
                   and learning service)
  --flow login     the login flow instead of one request
  --name NAME      the nickname (anonymous) or the account's first name (default "Jogador")
  --social-id ID   log in with this social-network account instead of anonymously
  --timeout S      give up after S seconds (default 10)
  --data-dir DIR   the data folder (preferences with this device's secret, log)
  --verbose        copy the debug log to standard error
  --help           print this help

Exit status: 0 when the request was answered (the login was stored), 1 when it failed (the reason on standard error), 2
for a command line that cannot be used.
)";

constexpr const char* kSceneName = "BackendRequest";
constexpr const char* kFlowRoutine = "request";
constexpr double kFrame = 1.0 / 60;

// The request base of the script, as the game's client holds it.
std::string Base(const QueryManager& query, const BackendSettings& settings, const std::string& script,
                 const std::string& request) {
  if (script == "registar") return request == "RegisterAnonim" ? query.Playerurl + "&" : query.Playerurl;
  if (script == "desafiar") return query.Desafiourl;
  if (script == "ranking") return BackendSettings::AsHost(settings.host) + "Zuvani/nuvi/ranking.php?";
  if (script == "learner") return query.AILearnerURL;
  throw UsageError("--script must be registar, desafiar, ranking or learner, not '" + script + "'");
}

// Steps frames in real time until `done` or the deadline; true when `done` held.
bool StepUntil(engine::Engine& engine, const std::function<bool()>& done,
               std::chrono::steady_clock::time_point deadline) {
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    engine.Step(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The line of the client's log that says why `request` failed, or `otherwise`.
std::string WhyFailed(engine::Engine& engine, const std::string& request, std::string otherwise) {
  for (const std::string& line : engine.log().Lines()) {
    if (line.find(request + " failed") != std::string::npos) otherwise = line;
  }
  return otherwise;
}

int RunLoginFlow(engine::Engine& engine, QueryManager& query, const std::string& name,
                 const std::string& socialId, std::chrono::steady_clock::time_point deadline,
                 std::ostream& out) {
  preferences::Preferences& stored = engine.preferences();
  stored.DeleteKey(keys::kIdPlayer);
  const std::string request = socialId.empty() ? "RegisterAnonim" : "RegisterUser";
  if (socialId.empty()) {
    stored.SetString(keys::kP1Name, name);
    query.LoginAnonim();
  } else {
    stored.SetString(keys::kCompleteName, name);
    query.StartRoutine(query.GetUserData(name, socialId), kFlowRoutine);
  }
  const bool loggedIn = StepUntil(
      engine, [&] { return !query.IsRunning("LoginAsAnonim") && !query.IsRunning(kFlowRoutine); }, deadline);
  if (!loggedIn || !stored.HasKey(keys::kIdPlayer)) {
    std::cerr << "tabuleiro backend: "
              << WhyFailed(engine, request,
                           loggedIn ? "the login answer was not this device's" : "no login in time")
              << "\n";
    return 1;
  }
  if (!StepUntil(
          engine, [&] { return !query.IsRunning("GetPlayerModalidade"); }, deadline)) {
    std::cerr << "tabuleiro backend: the records did not come in time\n";
    return 1;
  }
  out << "IdPlayer " << stored.GetInt(keys::kIdPlayer) << "\nMoeda " << stored.GetInt(keys::kMoeda)
      << "\ncompleteName " << stored.GetString(keys::kCompleteName) << "\n";
  for (int variant = 0; variant < 3; ++variant) {
    out << "record " << variant;
    for (std::string_view word :
         {keys::kPontos, keys::kLevel, keys::kVitoria, keys::kEmpate, keys::kDerrota}) {
      const std::string key = keys::PerVariant(word, variant);
      out << " " << word << " " << (stored.HasKey(key) ? std::to_string(stored.GetInt(key)) : "-");
    }
    out << "\n";
  }
  return 0;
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
  std::string name = "Jogador";
  std::string socialId;
  http::FormFields fields;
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
      if (*flow != "login") throw UsageError("--flow must be login, not '" + *flow + "'");
    } else if (argument == "--name") {
      name = reader.Value(argument);
    } else if (argument == "--social-id") {
      socialId = reader.Value(argument);
    } else if (argument == "--timeout") {
      timeout = reader.NumberValue(argument, 0.1, 600);
    } else if (argument == "--data-dir" || argument == "--verbose") {
      options.Read(reader, argument);
    } else if (argument.starts_with("-")) {
      ArgumentReader::Unknown(argument);
    } else if (!request) {
      request = argument;
    } else {
      const std::size_t equals = argument.find('=');
      if (equals == std::string::npos || equals == 0) {
        throw UsageError("a form field is FIELD=VALUE, not '" + argument + "'");
      }
      fields.emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
    }
  }
  if (flow && (request || !fields.empty())) throw UsageError("--flow takes no request");
  if (!flow && (!request || request->empty())) throw UsageError("backend needs the name of a request");
  const BackendSettings settings = BackendSettings::FromEnvironment();
  if (!flow) {
    // The script is checked before the data folder is touched.
    const QueryManager probe(settings);
    Base(probe, settings, script, *request);
  }

  GameSession session(options.dataDir, options.verbose, options.seed);
  engine::Engine& engine = session.engine();
  QueryManager* query = nullptr;
  engine.scenes().Register(kSceneName, [&](engine::Engine&, engine::SceneObject& root) {
    query = &root.AddChild("QueryObject").AddComponent<QueryManager>(settings);
  });
  engine.LoadScene(kSceneName);
  engine.Step(kFrame);
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeout));
  if (flow) return RunLoginFlow(engine, *query, name, socialId, deadline, out);

  std::optional<std::string> answer;
  query->StartRoutine(query->PostRequest(Base(*query, settings, script, *request), *request,
                                         std::move(fields), [&](const std::string& text) { answer = text; }),
                      kFlowRoutine);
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
