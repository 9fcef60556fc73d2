/*
 * Turns the command line into a ServerOptions and holds the text that --help prints.
 * ParseServerOptions walks the arguments in one pass over the defaults of the struct, so an option
 * that is left out keeps its default and a repeated one takes its last value. Addresses go through
 * ParseAddress, which splits host from port, while numbers get their range from the bounds given
 * beside each option. Unusable input leaves as app::UsageError, which main reports with exit
 * status 2 before it touches the data folder.
 */
#include "server/ServerOptions.h"

#include <charconv>

#include "app/CommandLine.h"

namespace tabuleiro::server {

// The defaults quoted here are written by hand and must follow the member initializers of
// ServerOptions. The extern declaration in the header gives this constant external linkage;
// without it a const pointer would be local to this file.
const char* const kServerUsage = R"(Usage: tabuleiro-server --data-dir DIR [OPTIONS]

The game's web back end: accounts, game-mode records, coins, challenges, presence, bots,
rankings, news, the update check and uploaded pictures, over HTTP; and the multiplayer relay,
over TCP, that carries online matches between two games. On the same HTTP address it stands in
for the social network (/social/, its accounts in social.json of the data folder), the ads
service (/ads/) and the cloud service (/cloud/, its data in cloud.json).

Options:
  --data-dir DIR          where the data lives: the database backend.db (SQLite), uploaded
                          pictures in images/, the news picture news/post.png or .jpg;
                          created when missing
  --http HOST:PORT        the address to listen on (default 127.0.0.1:8080; port 0 picks a
                          free one, printed at start)
  --relay HOST:PORT       the relay's address (default 127.0.0.1:9933; port 0 picks a free
                          one, printed at start)
  --relay-idle SECONDS    a relay client that sends nothing for this long is disconnected
                          (default 60; the game pings well within it)
  --relay-handshake SECONDS
                          a relay client must log in within this time (default 10)
  --relay-connections N   relay connections in all (default 10000); more are closed at once
  --relay-address-connections N
                          relay connections from one address (default 50)
  --redis redis://HOST:PORT
                          keep the relay's rooms in Redis, so that several servers' relays
                          serve them together (default: in this process)
  --database URL          keep the data in PostgreSQL (postgresql://...) instead of SQLite
  --threads N             threads serving requests (default 4)
  --latest-version N      the newest game version, for the game's update check (default 5)
  --news-version N        the version of the news post in news/ (default 0)
  --address-limit N       requests a second from one client address (default 100; 0 for no
                          limit, as behind a load balancer); one device gets a fifth of it
  --connection-limit N    HTTP connections open at once (default 4096; 0 for no limit); one
                          more is answered 503 and closed
  --address-connections N HTTP connections open at once from one client address (default 256;
                          0 for no limit, as behind a load balancer)
  --version               print the version and exit
  --help                  print this help and exit
)";

namespace {

// Both outputs are assigned after the last check, so a throw leaves the host and port as they
// were. For "[::1]:8080" the last colon is at index 5: the port is "8080", and the host "[::1]"
// loses its brackets to become "::1".
void ParseAddress(const std::string& option, const std::string& text, std::string& host,
                  unsigned short& portNumber) {
  // Searching from the end keeps the colons of a bracketed IPv6 host out of the port. A colon at
  // index 0, as in ":8080", means there is no host and is refused.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0)
    throw app::UsageError(option + " must be HOST:PORT, not '" + text + "'");
  const std::string_view port = std::string_view(text).substr(colon + 1);
  unsigned number = 0;
  // from_chars takes no leading space or sign for an unsigned number and stops at the first
  // character that is not a digit, so "80x" is caught by comparing end with the end of the text.
  // Parsing into a wider type lets 70000 be seen and refused instead of wrapping to 4464 in an
  // unsigned short.
  auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (port.empty() || error != std::errc() || end != port.data() + port.size() || number > 65535) {
    throw app::UsageError("the port of " + option + " must be a number from 0 to 65535, not '" +
                          std::string(port) + "'");
  }
  host = text.substr(0, colon);
  // An IPv6 address is written in brackets ("[::1]:8080").
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  portNumber = static_cast<unsigned short>(number);
}

}  // namespace

ServerOptions ParseServerOptions(std::vector<std::string> arguments) {
  ServerOptions options;
  app::ArgumentReader reader(std::move(arguments));
  while (!reader.Done()) {
    const std::string option = reader.Next();
    // Parsing goes on after --help and --version, so an unusable option later on the line still
    // throws.
    if (option == "--help" || option == "-h") {
      options.help = true;
    } else if (option == "--version") {
      options.version = true;
    } else if (option == "--data-dir") {
      options.dataDir = reader.Value(option);
      // An empty value is refused here, whatever else is on the line; the check after the loop is
      // for the option being absent.
      if (options.dataDir.empty()) throw app::UsageError("--data-dir needs a folder");
    } else if (option == "--http") {
      ParseAddress(option, reader.Value(option), options.httpHost, options.httpPort);
    } else if (option == "--relay") {
      ParseAddress(option, reader.Value(option), options.relayHost, options.relayPort);
    } else if (option == "--relay-idle") {
      // Fractions are accepted because main converts the value to whole milliseconds: the lower
      // bound of 0.05 becomes 50 ms.
      options.relayIdleSeconds = reader.NumberValue(option, 0.05, 86400);
    } else if (option == "--relay-handshake") {
      options.relayHandshakeSeconds = reader.NumberValue(option, 0.05, 86400);
    } else if (option == "--relay-connections") {
      // The relay's two connection limits start at 1, unlike the HTTP limits below, where 0 is
      // accepted and means no limit.
      options.relayConnections = reader.IntValue(option, 1, 1000000);
    } else if (option == "--relay-address-connections") {
      options.relayAddressConnections = reader.IntValue(option, 1, 1000000);
    } else if (option == "--redis") {
      options.redis = reader.Value(option);
      // Just the prefix is checked here. It also refuses an empty value, which leaves the empty
      // string to mean that no Redis was asked for.
      if (!options.redis.starts_with("redis://")) throw app::UsageError("--redis takes a redis:// address");
    } else if (option == "--database") {
      options.database = reader.Value(option);
      // Both spellings of the scheme are accepted, though the message names one.
      if (!options.database.starts_with("postgresql://") && !options.database.starts_with("postgres://")) {
        throw app::UsageError("--database takes a postgresql:// address");
      }
    } else if (option == "--threads") {
      // The main thread serves too: main starts one thread fewer than this number, so 1 adds none.
      options.threads = reader.IntValue(option, 1, 64);
    } else if (option == "--latest-version") {
      options.latestVersion = reader.IntValue(option, 0, 1000000);
    } else if (option == "--address-limit") {
      options.addressLimit = reader.IntValue(option, 0, 1000000);
    } else if (option == "--connection-limit") {
      // A bound of 0 matters beyond the meaning of no limit: main casts this and the limit per
      // address to std::size_t, where a negative number would turn into a huge one.
      options.connectionLimit = reader.IntValue(option, 0, 1000000);
    } else if (option == "--address-connections") {
      options.addressConnections = reader.IntValue(option, 0, 1000000);
    } else if (option == "--news-version") {
      options.newsVersion = reader.IntValue(option, 0, 1000000);
    } else {
      app::ArgumentReader::Unknown(option);
    }
  }
  // Asking for help or the version needs no data folder, as main answers both before it looks at
  // the folder.
  if (!options.help && !options.version && options.dataDir.empty())
    throw app::UsageError("--data-dir is required");
  return options;
}

}  // namespace tabuleiro::server
