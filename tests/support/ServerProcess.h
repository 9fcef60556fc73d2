#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tabuleiro::tests {

// What a run of tabuleiro-server that ended printed, and how it ended.
struct ServerExit {
  int status = -1;     // the exit status, -1 when a signal ended it
  std::string output;  // standard output and standard error together
};

// Runs tabuleiro-server with the arguments until it ends.
ServerExit RunServerToEnd(const std::vector<std::string>& arguments);

// A tabuleiro-server on 127.0.0.1, serving the data folder until it is stopped or the object goes
// away.
class ServerProcess {
 public:
  // On `port`, or a free one for 0. Throws std::runtime_error when the server does not start
  // listening.
  explicit ServerProcess(const std::filesystem::path& dataDir, int port = 0,
                         std::vector<std::string> extra = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  // The relay's port (a free one, unless `extra` gives --relay after the default).
  int RelayPort() const { return relayPort_; }
  std::string Url(const std::string& target = "/") const;
  // Registers an anonymous player from a new device, as the game does on its first start.
  struct Player {
    int id = 0;
    std::string secret;  // the device's, that proves the player to the relay
  };
  Player RegisterAnonim(const std::string& deviceId, const std::string& name) const;
  // An access token of a seeded account of the social stand-in ("ana", "bea", "cid"), from the test
  // sign-in it offers on loopback. Throws std::runtime_error when it gives none.
  std::string SocialToken(const std::string& account) const;
  // Registers the player of that account from a new device, with the account's token.
  Player RegisterUser(const std::string& name, const std::string& account) const;
  // Ends the process at once, as a crash or a power cut would.
  void Kill();
  // Stops the process without ending it, as a machine that hangs would, and lets it go on.
  void Stall();
  void Resume();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int relayPort_ = 0;
};

}  // namespace tabuleiro::tests
