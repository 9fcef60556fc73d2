// tabuleiro-server under the load of many players at once: each simulated player keeps one
// keep-alive connection and runs the game's presence loop, heartbeat and record requests, ten
// times faster than the game does, so that a few seconds stand for a minute of play. Reports
// requests per second, the 99th percentile of the answer time and the failed requests.
//
// On SQLite always; on PostgreSQL when TABULEIRO_BENCH_POSTGRES holds a postgresql:// address.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <filesystem>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "server/net/HttpServer.h"
#include "server/service/BackEnd.h"
#include "server/service/DeviceSecret.h"
#include "server/storage/OpenDatabase.h"
#include "server/storage/Schema.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPlayers = 500;
constexpr int kServerThreads = 4;
constexpr auto kRun = 6s;
// The game's periods (PutOnline 5 s, OnlineNow 15 s, a record now and then) divided by ten.
constexpr auto kHeartbeat = 500ms;
constexpr auto kPresence = 1500ms;
constexpr auto kRecord = 3000ms;

struct Totals {
  std::mutex mutex;
  std::vector<double> latenciesMs;
  int errors = 0;
};

// One player: registers, waits for everyone to have registered, then runs its loops for kRun.
// Only the loops' requests are counted.
void Play(int index, int port, std::latch& registered, Totals& totals) {
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  // As the game's HTTP client does; otherwise every request waits for a delayed acknowledgement.
  client.set_tcp_nodelay(true);
  std::vector<double> latencies;
  int errors = 0;
  bool counting = false;
  httplib::Headers headers;
  auto post = [&](const std::string& target, const std::string& body) -> std::string {
    const auto start = Clock::now();
    auto answer = client.Post("/Zuvani/nuvi/" + target, headers, body, "application/x-www-form-urlencoded");
    if (counting)
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!answer || answer->status != 200) {
      ++errors;
      return {};
    }
    if (headers.empty() && answer->has_header(std::string(tabuleiro::server::kSecretHeader))) {
      headers.emplace(std::string(tabuleiro::server::kSecretHeader),
                      answer->get_header_value(std::string(tabuleiro::server::kSecretHeader)));
    }
    return answer->body;
  };
  const std::string answer =
      post("Registar.php?&functionName=RegisterAnonim",
           "deviceid=load" + std::to_string(index) + "&Nome=P" + std::to_string(index) + "&versao=1");
  const std::size_t first = answer.find('_');
  const std::string id = answer.substr(first + 1, answer.find('_', first + 1) - first - 1);
  post("Registar.php?functionName=InserirPlayerModalidade", "player=" + id + "&tipojogo=1");
  registered.arrive_and_wait();
  counting = true;
  const auto end = Clock::now() + kRun;

  // Players start at different moments, as they do.
  auto now = Clock::now();
  auto nextHeartbeat = now + std::chrono::milliseconds(index % 500);
  auto nextPresence = now + std::chrono::milliseconds((index * 7) % 1500);
  auto nextRecord = now + std::chrono::milliseconds((index * 13) % 3000);
  while ((now = Clock::now()) < end) {
    if (now >= nextHeartbeat) {
      post("Registar.php?functionName=PutOnline", "player=" + id + "&state=6");
      nextHeartbeat += kHeartbeat;
    }
    if (now >= nextPresence) {
      post("Registar.php?functionName=OnlineNow", "id_player=" + id);
      nextPresence += kPresence;
    }
    if (now >= nextRecord) {
      post("Registar.php?functionName=GetPlayerModalidade", "player=" + id + "&tipojogo=1");
      nextRecord += kRecord;
    }
    std::this_thread::sleep_until(std::min({nextHeartbeat, nextPresence, nextRecord, end}));
  }
  std::lock_guard lock(totals.mutex);
  totals.latenciesMs.insert(totals.latenciesMs.end(), latencies.begin(), latencies.end());
  totals.errors += errors;
}

void ServerLoad(benchmark::State& state, const char* engine) {
  std::string address;
  if (std::string_view(engine) == "postgresql") {
    const char* configured = std::getenv("TABULEIRO_BENCH_POSTGRES");
    if (configured == nullptr) {
      state.SkipWithError("set TABULEIRO_BENCH_POSTGRES to a postgresql:// address of an empty database");
      return;
    }
    address = configured;
  }
  for (auto _ : state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tabuleiro-load-XXXXXX").string();
    const std::filesystem::path dataDir = ::mkdtemp(pattern.data());
    auto database = tabuleiro::server::OpenDatabase(address, dataDir, kServerThreads);
    tabuleiro::server::MigrateSchema(*database);
    tabuleiro::server::ServiceSettings settings;
    settings.dataDir = dataDir;
    settings.requestsPerAddress = 0;  // every simulated player comes from 127.0.0.1
    settings.clock = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
    tabuleiro::server::BackEnd backEnd(*database, settings);
    boost::asio::io_context io(kServerThreads);
    // Every simulated player comes from this machine's address, as from behind a load balancer.
    tabuleiro::server::HttpLimits limits;
    limits.connectionsPerAddress = 0;
    tabuleiro::server::HttpServer server(
        io, {boost::asio::ip::make_address("127.0.0.1"), 0}, limits,
        [&backEnd](const tabuleiro::server::WebRequest& request) { return backEnd.Handle(request); });
    std::vector<std::thread> serverThreads;
    for (int i = 0; i < kServerThreads; ++i) serverThreads.emplace_back([&io] { io.run(); });

    Totals totals;
    std::latch registered(kPlayers);
    std::vector<std::thread> players;
    for (int i = 0; i < kPlayers; ++i) {
      players.emplace_back(Play, i, server.Port(), std::ref(registered), std::ref(totals));
    }
    for (std::thread& player : players) player.join();
    const double seconds = std::chrono::duration<double>(kRun).count();

    server.Stop();
    io.stop();
    for (std::thread& thread : serverThreads) thread.join();
    std::filesystem::remove_all(dataDir);

    std::vector<double>& latencies = totals.latenciesMs;
    std::sort(latencies.begin(), latencies.end());
    const double p99 = latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100];
    state.counters["players"] = kPlayers;
    state.counters["requests_per_s"] = static_cast<double>(latencies.size()) / seconds;
    state.counters["p50_ms"] = latencies.empty() ? 0 : latencies[latencies.size() / 2];
    state.counters["p99_ms"] = p99;
    state.counters["errors"] = totals.errors;
  }
}

BENCHMARK_CAPTURE(ServerLoad, sqlite, "sqlite")->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(ServerLoad, postgresql, "postgresql")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
