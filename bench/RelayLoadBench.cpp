// The relay under many matches at once: 2,000 simulated players in 1,000 two-player rooms, each
// sending a move a second. Reports the delivery time from a set to its arrival at each user of
// the room (p50, p99), deliveries lost or out of order, and the relay's own CPU time.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/multiplayer/RelayMessages.h"
#include "server/relay/RelayServer.h"

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using namespace tabuleiro::multiplayer;
using namespace tabuleiro::multiplayer::relay;

constexpr int kRooms = 1000;
constexpr int kServerThreads = 4;
// The time in which moves are sent. Each player's first move falls in the first second and the
// rest follow a second apart, so a player sends five and a full run makes 2,000 x 5 = 10,000 sets.
// The clients keep reading for two seconds more, so late deliveries still count.
constexpr auto kRun = 5s;
// The players' logins are proved by a secret the relay checks (a lookup, not the back end's).
constexpr const char* kSecret = "bench";

// Steady-clock time. Sender and receiver live in one process, so the difference of two readings is
// a true delay, with no clocks to reconcile.
std::int64_t Nanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Reads frames until one of `type` (the others are skipped); its body.
std::string ReadUntil(tcp::socket& socket, MessageType type) {
  // Takes exactly one frame from the socket per turn, header first and then as many bytes as it
  // announces. Nothing of the next frame is consumed, so Player::Read can later start at a frame
  // boundary. It blocks, and a read error throws.
  while (true) {
    unsigned char header[kHeaderBytes];
    asio::read(socket, asio::buffer(header));
    std::string body(ReadLength(header), '\0');
    asio::read(socket, asio::buffer(body));
    if (FrameReader(body).type() == type) return body;
  }
}

// Sums over all players. Each player gathers its own figures while it plays and adds them once, in
// Report, so the lock does not disturb the measured time.
struct Totals {
  std::mutex mutex;
  std::vector<double> latenciesMs;
  long reordered = 0;
};

// One simulated player: sends its moves on a timer and checks what it receives.
struct Player : std::enable_shared_from_this<Player> {
  Player(asio::io_context& io, Totals& sums) : socket(io), timer(io), totals(sums) {}

  // Keeps one read in flight: the next starts only after Receive has used the body, which is why
  // header and body can be plain members used again for each frame. The handlers hold a shared
  // pointer to the player, so it must be owned by one. An error ends the chain.
  void Read() {
    asio::async_read(socket, asio::buffer(header),
                     [self = shared_from_this()](boost::system::error_code error, std::size_t) {
                       if (error) return;
                       self->body.resize(ReadLength(self->header));
                       asio::async_read(self->socket, asio::buffer(self->body),
                                        [self](boost::system::error_code bodyError, std::size_t) {
                                          if (bodyError) return;
                                          self->Receive();
                                          self->Read();
                                        });
                     });
  }

  void Receive() {
    FrameReader reader(body);
    // Frames left over from the setup, such as the user count change the creator gets when the
    // joiner enters, arrive here too and are passed over.
    if (reader.type() != MessageType::kUserVariables) return;
    const auto room = reader.Text();
    const auto user = ReadUser(reader);
    if (!room || !user) return;
    const UserVariable* campo = user->Variable("campo");
    const UserVariable* sentAt = user->Variable("sentAt");
    if (!campo || !sentAt) return;
    // The creators' names begin with 'a' and the joiners' with 'b', so each sender has its own
    // sequence. A player receives its own moves as well as the other's.
    const int seat = user->name[0] == 'a' ? 0 : 1;
    // The numbers of one sender must rise by one. After 1, 2, 4 the 4 counts once, and as lastSeen
    // then becomes 4, a following 5 is in order again.
    if (campo->intValue != lastSeen[seat] + 1) ++reordered;
    lastSeen[seat] = campo->intValue;
    latenciesMs.push_back(static_cast<double>(Nanoseconds() - std::stoll(sentAt->textValue)) / 1e6);
  }

  void SendEvery(Clock::time_point first, Clock::time_point end) {
    timer.expires_at(first);
    timer.async_wait([self = shared_from_this(), first, end](boost::system::error_code error) {
      // At the end the timer is not set again, so the chain stops without sending.
      if (error || first >= end) return;
      FrameWriter writer(MessageType::kSetUserVariables);
      // The count starts at 1, which matches the 0 that lastSeen starts from.
      WriteVariables(writer, {UserVariable::Int("campo", ++self->sent),
                              UserVariable::Text("sentAt", std::to_string(Nanoseconds()))});
      // An asynchronous write does not copy its data; the completion handler shares the frame to
      // keep it alive until the write is over.
      auto frame = std::make_shared<std::string>(writer.Finish());
      asio::async_write(self->socket, asio::buffer(*frame),
                        [frame](boost::system::error_code, std::size_t) {});
      // Counted from the planned moment and not from now, so a late timer does not shift the moves
      // after it.
      self->SendEvery(first + 1s, end);
    });
  }

  void Report() {
    std::lock_guard lock(totals.mutex);
    totals.latenciesMs.insert(totals.latenciesMs.end(), latenciesMs.begin(), latenciesMs.end());
    totals.reordered += reordered;
  }

  tcp::socket socket;
  asio::steady_timer timer;
  Totals& totals;
  unsigned char header[kHeaderBytes] = {};
  std::string body;
  int lastSeen[2] = {0, 0};
  int sent = 0;
  long reordered = 0;
  std::vector<double> latenciesMs;
};

// Blocking login, each step waiting for the relay's answer to the one before. It needs the server
// threads to be running already.
void Connect(Player& player, unsigned short port, const std::string& name) {
  player.socket.connect({asio::ip::make_address("127.0.0.1"), port});
  // Small frames would otherwise be held back by the socket and show up as delivery time.
  player.socket.set_option(tcp::no_delay(true));
  ReadUntil(player.socket, MessageType::kWelcome);
  asio::write(
      player.socket,
      asio::buffer(FrameWriter(MessageType::kLogin).Text("BasicExamples").Text(name).Text(kSecret).Finish()));
  ReadUntil(player.socket, MessageType::kLoginDone);
}

// Counts only the calling thread, so it must be called on the thread being measured.
double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ProcessCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  // The first two fields are the total and the resident size in pages: 25,600 resident pages of
  // 4,096 bytes give 100 MB. If the file cannot be read the result is 0.
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// With a Redis address, two relays share the rooms in it: each room's creator is on one, its
// joiner on the other. Without, one relay keeps them in the process.
void RunRelayLoad(benchmark::State& state, const std::string& redis) {
  for (auto _ : state) {
    const double residentBefore = ResidentMegabytes();
    asio::io_context serverIo(kServerThreads);
    // Every simulated player comes from one address.
    tabuleiro::server::RelaySettings settings;
    settings.maxConnectionsPerAddress = settings.maxConnections;
    settings.redis = redis;
    const auto check = [](const std::string&, const std::string& secret) { return secret == kSecret; };
    // Port 0 lets the system pick a free port, which Port() then tells the clients.
    tabuleiro::server::RelayServer relay(serverIo, {asio::ip::make_address("127.0.0.1"), 0}, settings, check);
    std::unique_ptr<tabuleiro::server::RelayServer> otherRelay;
    if (!redis.empty()) {
      otherRelay = std::make_unique<tabuleiro::server::RelayServer>(
          serverIo, tcp::endpoint{asio::ip::make_address("127.0.0.1"), 0}, settings, check);
    }
    const unsigned short joinerPort = otherRelay ? otherRelay->Port() : relay.Port();
    std::vector<std::thread> serverThreads;
    for (int i = 0; i < kServerThreads; ++i) serverThreads.emplace_back([&] { serverIo.run(); });

    asio::io_context clientIo;
    Totals totals;
    std::vector<std::shared_ptr<Player>> players;
    for (int room = 0; room < kRooms; ++room) {
      const std::string name = "5_seca_" + std::to_string(room);
      auto creator = std::make_shared<Player>(clientIo, totals);
      auto joiner = std::make_shared<Player>(clientIo, totals);
      Connect(*creator, relay.Port(), "a" + std::to_string(room));
      asio::write(
          creator->socket,
          asio::buffer(FrameWriter(MessageType::kCreateRoom).Text(name).I32(2).U8(1).I32(0).Finish()));
      // The room must exist before the joiner asks for it, above all when the joiner is on the
      // other relay.
      ReadUntil(creator->socket, MessageType::kUserCountChange);
      Connect(*joiner, joinerPort, "b" + std::to_string(room));
      asio::write(joiner->socket, asio::buffer(FrameWriter(MessageType::kJoinRoom).Text(name).Finish()));
      ReadUntil(joiner->socket, MessageType::kUserCountChange);
      players.push_back(creator);
      players.push_back(joiner);
    }
    // The short lead lets every timer be set before the first move is due.
    const auto start = Clock::now() + 100ms;
    const auto end = start + kRun;
    // Nothing runs yet: the handlers wait for clientIo, which a single thread will run, so the
    // players need no locks. Player 500 of 2,000 starts 250 ms after the first.
    for (std::size_t i = 0; i < players.size(); ++i) {
      players[i]->Read();
      // Moves spread over the second, as players do not move together.
      players[i]->SendEvery(start + std::chrono::microseconds(1000000 * i / players.size()), end);
    }
    // Taken after the logins and the rooms, so their cost is left out.
    const double cpuBefore = ProcessCpuSeconds();
    std::atomic<double> clientCpu{0};
    std::thread clientThread([&] {
      // The pending reads would keep run() going for as long as the connections last, so the time
      // limit is what ends the play.
      clientIo.run_for(kRun + 2s);
      clientCpu = ThreadCpuSeconds();
    });
    clientThread.join();
    // This thread only waits in join meanwhile, so what remains after taking off the client thread
    // is the work of the server threads.
    const double relayCpu = ProcessCpuSeconds() - cpuBefore - clientCpu.load();
    // Read before the relays stop, while all connections are still open.
    const double residentAfter = ResidentMegabytes();
    for (const auto& player : players) player->Report();
    int sent = 0;
    for (const auto& player : players) sent += player->sent;

    // The server threads are joined before the relays they serve go out of scope.
    relay.Stop();
    if (otherRelay) otherRelay->Stop();
    serverIo.stop();
    for (std::thread& thread : serverThreads) thread.join();

    std::vector<double>& latencies = totals.latenciesMs;
    std::sort(latencies.begin(), latencies.end());
    // Every set reaches both users of its room.
    const long expected = 2L * sent;
    state.counters["clients"] = static_cast<double>(players.size());
    state.counters["deliveries"] = static_cast<double>(latencies.size());
    // With 10,000 sets 20,000 deliveries are expected; if 19,990 arrive, 10 are lost.
    state.counters["lost"] = static_cast<double>(expected - static_cast<long>(latencies.size()));
    state.counters["reordered"] = static_cast<double>(totals.reordered);
    // The sorted list is read by position: of 20,000 values, p50 is the one at index 10,000 and
    // p99 the one at 19,800.
    state.counters["p50_ms"] = latencies.empty() ? 0 : latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100];
    // The relays' threads' CPU (Redis's own excluded) while the players play, as a share of one
    // core; the process's growth in memory, the simulated players' sockets included.
    state.counters["relay_cpu_share"] = relayCpu / std::chrono::duration<double>(kRun + 2s).count();
    state.counters["resident_mb"] = residentAfter - residentBefore;
  }
}

void RelayLoad(benchmark::State& state) {
  RunRelayLoad(state, "");
}

// Needs a redis-server: TABULEIRO_BENCH_REDIS=redis://HOST:PORT.
void RelayLoadRedis(benchmark::State& state) {
  const char* redis = std::getenv("TABULEIRO_BENCH_REDIS");
  // An empty address would make RunRelayLoad use a single relay without Redis, so it is skipped
  // like a missing one.
  if (redis == nullptr || *redis == '\0') {
    state.SkipWithError("set TABULEIRO_BENCH_REDIS=redis://HOST:PORT to a redis-server to run it");
    return;
  }
  RunRelayLoad(state, redis);
}

// One iteration is already a full timed run. Real time is used because the benchmark's own thread
// spends the play waiting.
BENCHMARK(RelayLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(RelayLoadRedis)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
