/*
 * Runs the real server binary as a child process and talks to it over HTTP. One helper forks and
 * connects the child's output to a pipe; it serves both the run that reads everything to the end
 * and the long-lived process, which reads only until the server announces its address. The ports
 * come from that announcement, so requests are possible once the constructor has returned. The pid
 * doubles as the state: a positive value means there is a child to signal and reap.
 */
#include "tests/support/ServerProcess.h"

#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

#include "server/service/DeviceSecret.h"
#include "server/service/ServiceSettings.h"

namespace tabuleiro::tests {

namespace {

// Starts the server with its standard output and error on a pipe; returns the read end.
pid_t Start(const std::vector<std::string>& arguments, int* output) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A test process that dies takes its server with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    std::vector<char*> argv;
    std::string binary = TABULEIRO_SERVER_BINARY;
    argv.push_back(binary.data());
    // execv wants mutable char pointers, so the const arguments are copied; the copies have to
    // live until the call replaces the process.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  *output = pipeEnds[0];
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // An exit code is passed on as it is; an end by signal gives -1, the same as a failed wait.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ServerExit RunServerToEnd(const std::vector<std::string>& arguments) {
  int output = -1;
  const pid_t pid = Start(arguments, &output);
  ServerExit result;
  char buffer[4096];
  ssize_t got;
  // Ends at end of file, which comes when the last holder of the pipe's write end closes it; the
  // parent gave up its own copy in Start.
  while ((got = ::read(output, buffer, sizeof buffer)) > 0)
    result.output.append(buffer, static_cast<size_t>(got));
  ::close(output);
  // Waiting comes after the pipe is drained: a server blocked on a full pipe would never exit.
  result.status = Wait(pid);
  return result;
}

ServerProcess::ServerProcess(const std::filesystem::path& dataDir, int port, std::vector<std::string> extra) {
  std::vector<std::string> arguments = {
      "--data-dir", dataDir.string(), "--http",    "127.0.0.1:" + std::to_string(port),
      "--relay",    "127.0.0.1:0",    "--threads", "2"};
  // Extra arguments follow the standard ones on the command line.
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  int output = -1;
  pid_ = Start(arguments, &output);
  std::string printed;
  const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+)/");
  // The match holds iterators into the printed text, so it must be read before that text changes.
  std::smatch match;
  // Generous: a loaded CI machine may take a while to start a process.
  for (int waited = 0; waited < 300 && !std::regex_search(printed, match, listening); ++waited) {
    pollfd ready{output, POLLIN, 0};
    // A quiet 100 ms counts as one of 300 rounds, about 30 seconds of silence in all. Rounds that
    // bring output count as well.
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t got = ::read(output, buffer, sizeof buffer);
    // End of file means the server closed its output, normally by exiting, so waiting longer is
    // useless.
    if (got <= 0) break;
    printed.append(buffer, static_cast<size_t>(got));
  }
  ::close(output);
  // Searched again because the loop may have stopped on the round limit or end of file, and
  // because the port is read from this match.
  if (!std::regex_search(printed, match, listening)) {
    // A destructor doesn't run for an object whose constructor throws, so the child has to be
    // ended and reaped here.
    Kill();
    throw std::runtime_error("tabuleiro-server did not start: " + printed);
  }
  port_ = std::stoi(match[1]);
  const std::regex relay("relay on 127\\.0\\.0\\.1:([0-9]+)");
  // The relay was asked for port 0, so its real port is known only from the output; relayPort_
  // stays unchanged if that line hasn't been read yet.
  if (std::regex_search(printed, match, relay)) relayPort_ = std::stoi(match[1]);
}

ServerProcess::Player ServerProcess::RegisterAnonim(const std::string& deviceId,
                                                    const std::string& name) const {
  httplib::Client client("127.0.0.1", port_);
  // Values go into the form body unencoded, so the device id and name must not contain characters
  // such as '&', '%' or '+'.
  const auto answer = client.Post("/Zuvani/nuvi/Registar.php?functionName=RegisterAnonim",
                                  "deviceid=" + deviceId + "&Nome=" + name + "&versao=1",
                                  "application/x-www-form-urlencoded");
  if (!answer || answer->status != 200) throw std::runtime_error("cannot register " + name);
  // "device_id_coins_name"
  const std::size_t from = deviceId.size() + 1;
  // Skipping the id by its length keeps underscores inside it harmless: for "my_dev" and the body
  // "my_dev_42_500_Ana", from is 7 and the number read is 42.
  return Player{std::stoi(answer->body.substr(from, answer->body.find('_', from) - from)),
                answer->get_header_value(std::string(server::kSecretHeader))};
}

namespace {

// The social stand-in's answer to a test sign-in: "access_token" and "user_id" among others.
nlohmann::json TestSignIn(int port, const std::string& account) {
  httplib::Client client("127.0.0.1", port);
  const auto answer =
      client.Post("/social/test/login", "account=" + account + "&scope=public_profile,user_friends",
                  "application/x-www-form-urlencoded");
  // Parsing without exceptions turns malformed JSON into a discarded value, which is not an
  // object, so bad replies and failed requests end in the same error below.
  const nlohmann::json signedIn = answer && answer->status == 200
                                      ? nlohmann::json::parse(answer->body, nullptr, false)
                                      : nlohmann::json();
  if (!signedIn.is_object() || !signedIn.contains("access_token") || !signedIn["access_token"].is_string() ||
      !signedIn.contains("user_id") || !signedIn["user_id"].is_string())
    throw std::runtime_error("no social-network token for " + account);
  return signedIn;
}

}  // namespace

std::string ServerProcess::SocialToken(const std::string& account) const {
  return TestSignIn(port_, account)["access_token"];
}

// Signs in first, because the registration needs both the token, sent as a header, and the
// matching user id, sent in the form. The player's id is read with stoi, which stops at the
// underscore: "42_500" gives 42.
ServerProcess::Player ServerProcess::RegisterUser(const std::string& name, const std::string& account) const {
  const nlohmann::json signedIn = TestSignIn(port_, account);
  httplib::Client client("127.0.0.1", port_);
  const auto answer = client.Post("/Zuvani/nuvi/Registar.php?functionName=RegisterUser",
                                  {{std::string(server::kSocialTokenHeader), signedIn["access_token"]}},
                                  "nome=" + name + "&playerfb=" + signedIn["user_id"].get<std::string>(),
                                  "application/x-www-form-urlencoded");
  if (!answer || answer->status != 200) throw std::runtime_error("cannot register " + name);
  // "id_coins"
  return Player{std::stoi(answer->body), answer->get_header_value(std::string(server::kSecretHeader))};
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // A stalled one ends too.
    ::kill(pid_, SIGCONT);
    // Returns only when the process is gone, so a test may then reuse its data folder.
    Wait(pid_);
  }
}

std::string ServerProcess::Url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  // SIGKILL also ends a stalled process, so this wait needs no SIGCONT before it.
  Wait(pid_);
  // Once reaped, the number may be given to another process; -1 keeps the destructor, Stall and
  // Resume from signalling it.
  pid_ = -1;
}

void ServerProcess::Stall() {
  // SIGSTOP can't be caught: the process freezes with its sockets open, so clients see a server
  // that doesn't answer rather than a closed connection.
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void ServerProcess::Resume() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

}  // namespace tabuleiro::tests
