#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tabuleiro::server {

struct ServerOptions {
  std::filesystem::path dataDir;
  std::string httpHost = "127.0.0.1";
  unsigned short httpPort = 8080;
  std::string relayHost = "127.0.0.1";
  unsigned short relayPort = 9933;
  double relayIdleSeconds = 60;
  double relayHandshakeSeconds = 10;
  int relayConnections = 10000;
  int relayAddressConnections = 50;
  std::string redis;     // empty: the relay's rooms live in the process
  std::string database;  // empty: SQLite in the data folder
  int threads = 4;
  int latestVersion = 5;
  int newsVersion = 0;
  int addressLimit = 100;
  int connectionLimit = 4096;
  int addressConnections = 256;
  bool help = false;
  bool version = false;
};

// Throws app::UsageError for a command line that cannot be used.
ServerOptions ParseServerOptions(std::vector<std::string> arguments);

extern const char* const kServerUsage;

}  // namespace tabuleiro::server
