/*
 * Launches a redis-server child process and waits until it answers commands. Start owns the child
 * through the instance from the fork on, so any later early return stops it by way of the
 * destructor. The port is chosen before the fork because both the child's arguments and the
 * parent's probe address need it.
 */
#include "tests/support/RedisInstance.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "server/relay/RedisConnection.h"
#include "tests/support/SparePort.h"

namespace tabuleiro::tests {

namespace {

constexpr const char* kProgram = "/usr/bin/redis-server";

}  // namespace

std::unique_ptr<RedisInstance> RedisInstance::Start(std::string* why) {
  if (::access(kProgram, X_OK) != 0) {
    *why =
        "redis-server is not installed; install Debian's redis-server package (scripts/setup.sh --test) "
        "to run these tests";
    return nullptr;
  }
  std::unique_ptr<RedisInstance> instance(new RedisInstance());
  instance->port_ = SparePort();
  std::vector<std::string> arguments = {kProgram,
                                        "--port",
                                        std::to_string(instance->port_),
                                        "--bind",
                                        "127.0.0.1",
                                        "--save",
                                        "",
                                        "--appendonly",
                                        "no",
                                        "--dir",
                                        instance->dir_.Path().string()};
  instance->pid_ = ::fork();
  // The pid is -1 here, so destroying the instance signals nobody.
  if (instance->pid_ < 0) {
    *why = "fork failed";
    return nullptr;
  }
  // The child leaves this block only through execv or _exit, so it never runs the destructors or
  // exit handlers that belong to the parent.
  if (instance->pid_ == 0) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    ::execv(kProgram, argv.data());
    ::_exit(127);
  }
  // Ready once it answers.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A refused connection or failed PING throws RedisError and leads to another try; 100 tries
    // with 50 ms pauses give the server about 5 seconds.
    try {
      server::RedisConnection probe(server::ParseRedisAddress(instance->Url()));
      probe.Command({"PING"});
      return instance;
    } catch (const server::RedisError&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  *why = "redis-server did not start on port " + std::to_string(instance->port_);
  // Returning null destroys the instance, which terminates and reaps the child that never became
  // ready.
  return nullptr;
}

RedisInstance::~RedisInstance() {
  // Zero or a negative pid would make kill address a whole group of processes, so only a real
  // child is signalled, then reaped to leave no zombie.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

}  // namespace tabuleiro::tests
