/*
 * Runs PostgreSQL's own command-line programs to create, start and stop a private server for
 * tests. Start goes in a fixed order: find the programs, hand the folder to the right account, run
 * initdb, pick a port, then start the server. Each step that fails sets the reason and returns
 * null, which destroys the half-built object. The helper that launches programs switches account
 * when the tests run as root, so both startup and shutdown go through it.
 */
#include "tests/support/PostgresCluster.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "tests/support/SparePort.h"

namespace tabuleiro::tests {

namespace {

// The newest installed server's programs, empty when there is none.
std::string FindBinDir() {
  std::string best;
  std::error_code ignored;
  // With the error_code overload a missing folder yields an empty range instead of an exception,
  // so the result stays empty and Start can report it.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
    const std::filesystem::path bin = entry.path() / "bin";
    if (std::filesystem::exists(bin / "initdb") && bin.string() > best) best = bin.string();
  }
  return best;
}

// PostgreSQL refuses to run as root; as root the cluster belongs to the "postgres" account.
const passwd* ClusterAccount() {
  return ::geteuid() == 0 ? ::getpwnam("postgres") : nullptr;
}

// Runs the program with its output discarded: its exit status, or -1.
int Run(std::vector<std::string> argv) {
  // As root, every command is wrapped in runuser, so {"initdb", "-D", d} becomes {"runuser", "-u",
  // "postgres", "--", "initdb", "-D", d}.
  if (ClusterAccount() != nullptr) argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::vector<char*> args;
    for (std::string& argument : argv) args.push_back(argument.data());
    args.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait; giving up then would leave the child unreaped and lose its
  // status.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::unique_ptr<PostgresCluster> PostgresCluster::Start(std::string* why) {
  std::unique_ptr<PostgresCluster> cluster(new PostgresCluster());
  cluster->binDir_ = FindBinDir();
  if (cluster->binDir_.empty()) {
    *why = "PostgreSQL is not installed; install Debian's postgresql package to run these tests";
    return nullptr;
  }
  if (::geteuid() == 0) {
    const passwd* account = ClusterAccount();
    // The programs run as postgres, which could not create the data folder or the log inside a
    // folder owned by root.
    if (account == nullptr || ::chown(cluster->dir_.Path().c_str(), account->pw_uid, account->pw_gid) != 0) {
      *why = "running as root, and the postgres account cannot own the cluster's folder";
      return nullptr;
    }
  }
  const std::string data = (cluster->dir_ / "data").string();
  if (Run({cluster->binDir_ + "/initdb", "-D", data, "-A", "trust", "-U", "postgres", "--no-sync", "-E",
           "UTF8"}) != 0) {
    *why = "initdb failed";
    return nullptr;
  }
  cluster->port_ = SparePort();
  // The Unix socket goes into the temporary folder too, so the server needs no access to the
  // system's socket directory and doesn't clash with another one there.
  const std::string options = "-p " + std::to_string(cluster->port_) + " -k " +
                              cluster->dir_.Path().string() +
                              " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=50";
  if (Run({cluster->binDir_ + "/pg_ctl", "-D", data, "-o", options, "-l", (cluster->dir_ / "log").string(),
           "-w", "start"}) != 0) {
    *why = "the PostgreSQL server did not start";
    return nullptr;
  }
  // Set only after pg_ctl -w has reported success, so the destructor of a failed attempt doesn't
  // try to stop a server.
  cluster->running_ = true;
  return cluster;
}

PostgresCluster::~PostgresCluster() {
  // This body runs before dir_ is destroyed, so the server stops while its data folder still
  // exists. Immediate mode skips the shutdown checkpoint, which is pointless for data about to be
  // discarded.
  if (running_) Run({binDir_ + "/pg_ctl", "-D", (dir_ / "data").string(), "-m", "immediate", "-w", "stop"});
}

std::string PostgresCluster::Url() const {
  return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/postgres";
}

}  // namespace tabuleiro::tests
