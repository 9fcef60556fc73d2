#include "app/BackendCommand.h"

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/MatchOptions.h"
#include "backend/QueryManager.h"
#include "platform/engine/Engine.h"

namespace tabuleiro::app {
namespace {

constexpr const char* kUsage = R"(Usage: tabuleiro backend [OPTIONS] REQUEST [FIELD=VALUE ...]

Sends one request of the game's web back end through the game's own client, as the game sends it,
and prints the answer on one line. The request carries this device's secret from the preferences,
and a secret issued in the answer (at a first registration) is stored there for the next ones.
The back end is TABULEIRO_BACKEND_URL (default http://127.0.0.1:8080/).

  tabuleiro backend RegisterAnonim deviceid=d1 Nome=Ana versao=1
  tabuleiro backend GetPlayerModalidade player=11 tipojogo=1
  tabuleiro backend --script ranking GetTopRunModalidade tipojogo=1 country=

Options:
  --script NAME    the script the request belongs to: registar (default; RegisterAnonim is sent
                   as "&functionName=" as the game does), desafiar, ranking, or learner (the bot
                   and learning service)
  --timeout S      give up after S seconds (default 10)
  --data-dir DIR   the data folder (preferences with this device's secret, log)
  --verbose        copy the debug log to standard error
  --help           print this help

Exit status: 0 when the request was answered, 1 when it failed (the reason on standard error), 2
for a command line that cannot be used.
)";

constexpr const char* kSceneName = "BackendRequest";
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
  http::FormFields fields;
  while (!reader.Done()) {
    const std::string argument = reader.Next();
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return 0;
    }
    if (argument == "--script") {
      script = reader.Value(argument);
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
  if (!request || request->empty()) throw UsageError("backend needs the name of a request");
  const BackendSettings settings = BackendSettings::FromEnvironment();
  {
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

  std::optional<std::string> answer;
  query->StartRoutine(query->PostRequest(Base(*query, settings, script, *request), *request,
                                         std::move(fields), [&](const std::string& text) { answer = text; }),
                      "request");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  while (query->IsRunning("request") && std::chrono::steady_clock::now() < deadline) {
    engine.Step(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!answer) {
    // The client wrote why to the log.
    std::string why = *request + (query->IsRunning("request") ? " got no answer in time" : " failed");
    for (const std::string& line : engine.log().Lines()) {
      if (line.find(*request + " failed") != std::string::npos) why = line;
    }
    std::cerr << "tabuleiro backend: " << why << "\n";
    return 1;
  }
  out << *answer << "\n";
  return 0;
}

}  // namespace tabuleiro::app
