// tabuleiro-server: the game's web back end, the multiplayer relay and the stand-ins for the
// outside services.
#include <unistd.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "server/ServerOptions.h"
#include "server/net/HttpServer.h"
#include "server/relay/RedisConnection.h"
#include "server/relay/RelayServer.h"
#include "server/service/BackEnd.h"
#include "server/service/DeviceSecret.h"
#include "server/standins/StandIns.h"
#include "server/storage/OpenDatabase.h"
#include "server/storage/Schema.h"

namespace {

namespace asio = boost::asio;
using namespace tabuleiro::server;

int Fail(int status, const std::string& message) {
  std::cerr << "tabuleiro-server: " << message << "\n";
  return status;
}

// Empty when the folder exists (or was made) and can be written; otherwise why not.
std::string CheckDataFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return error.message();
  if (!std::filesystem::is_directory(folder, error)) return "not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "not writable";
  return {};
}

std::int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// An IPv6 address in brackets, as it is written before a port.
std::string Bracketed(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

int main(int argc, char** argv) {
  // A client or a reader of our output that went away must not end the server.
  std::signal(SIGPIPE, SIG_IGN);
  ServerOptions options;
  try {
    options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const tabuleiro::app::UsageError& error) {
    return Fail(2, std::string(error.what()) + " (see tabuleiro-server --help)");
  }
  if (options.help) {
    std::cout << kServerUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "tabuleiro-server " << TABULEIRO_VERSION << "\n";
    return 0;
  }
  if (std::string why = CheckDataFolder(options.dataDir); !why.empty()) {
    return Fail(2, "cannot use the data folder " + options.dataDir.string() + ": " + why);
  }

  std::unique_ptr<Database> database;
  try {
    database = OpenDatabase(options.database, options.dataDir, options.threads);
    MigrateSchema(*database);
  } catch (const std::exception& error) {
    return Fail(1, std::string("cannot use the database: ") + error.what());
  }

  ServiceSettings settings;
  settings.dataDir = options.dataDir;
  settings.latestVersion = options.latestVersion;
  settings.newsVersion = options.newsVersion;
  settings.requestsPerAddress = options.addressLimit;
  settings.clock = SecondsNow;
  // The ads stand-in's reports of watched videos are signed with a key of this run.
  settings.adRewardKey = RandomHex(32);
  std::unique_ptr<StandIns> standIns;
  settings.pushNotice = [&standIns](std::int64_t player, const std::string& title, const std::string& body) {
    return standIns && standIns->cloud().Notify(player, title, body);
  };
  // The game's social sign-in is proved with a token of the social stand-in, checked in process.
  settings.socialAccountOfToken = [&standIns](const std::string& token) -> std::optional<std::string> {
    if (!standIns) return std::nullopt;
    return standIns->social().AccountOfToken(token);
  };
  BackEnd backEnd(*database, settings);
  try {
    standIns =
        std::make_unique<StandIns>(options.dataDir, SecondsNow, settings.adRewardKey,
                                   [&backEnd](const WebRequest& request) { return backEnd.Handle(request); });
  } catch (const std::exception& error) {
    return Fail(1, error.what());
  }

  asio::io_context io(options.threads);
  std::unique_ptr<HttpServer> server;
  try {
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(options.httpHost), options.httpPort);
    HttpLimits limits;
    limits.connections = static_cast<std::size_t>(options.connectionLimit);
    limits.connectionsPerAddress = static_cast<std::size_t>(options.addressConnections);
    server =
        std::make_unique<HttpServer>(io, endpoint, limits, [&backEnd, &standIns](const WebRequest& request) {
          if (auto answer = standIns->Handle(request)) return std::move(*answer);
          return backEnd.Handle(request);
        });
  } catch (const boost::system::system_error& error) {
    return Fail(2, "cannot listen on " + options.httpHost + ":" + std::to_string(options.httpPort) + ": " +
                       error.code().message());
  }
  RelaySettings relaySettings;
  relaySettings.idle = std::chrono::milliseconds(static_cast<long>(options.relayIdleSeconds * 1000));
  relaySettings.handshake =
      std::chrono::milliseconds(static_cast<long>(options.relayHandshakeSeconds * 1000));
  relaySettings.maxConnections = options.relayConnections;
  relaySettings.maxConnectionsPerAddress = options.relayAddressConnections;
  relaySettings.redis = options.redis;
  std::unique_ptr<RelayServer> relay;
  try {
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(options.relayHost), options.relayPort);
    // The relay's users are the back end's players, proved by their devices' secrets; a
    // challenge's room is its two players'.
    relay = std::make_unique<RelayServer>(
        io, endpoint, relaySettings,
        [&backEnd](const std::string& name, const std::string& secret) {
          return backEnd.DeviceHoldsPlayer(secret, name);
        },
        [&backEnd](const std::string& room) { return backEnd.RoomKeptFor(room); });
  } catch (const boost::system::system_error& error) {
    return Fail(2, "cannot listen on " + options.relayHost + ":" + std::to_string(options.relayPort) + ": " +
                       error.code().message());
  } catch (const RedisError& error) {
    return Fail(2, std::string("cannot keep the relay's rooms in Redis: ") + error.what());
  }
  // The relay's line comes first: whoever waits for the HTTP line has both.
  std::cout << "tabuleiro-server: relay on " << Bracketed(options.relayHost) << ":" << relay->Port()
            << (options.redis.empty() ? "" : " (rooms in " + options.redis + ")") << std::endl;
  std::cout << "tabuleiro-server: listening on http://" << Bracketed(options.httpHost) << ":"
            << server->Port() << "/ (" << database->Describe() << ")" << std::endl;

  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code&, int) {
    server->Stop();
    relay->Stop();
    io.stop();
  });
  std::vector<std::thread> threads;
  for (int i = 1; i < options.threads; ++i) threads.emplace_back([&io] { io.run(); });
  io.run();
  for (std::thread& thread : threads) thread.join();
  return 0;
}
