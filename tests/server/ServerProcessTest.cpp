// tabuleiro-server as a program: its command line, its database file, its HTTP limits, and what
// survives a kill.
#include <gtest/gtest.h>
#include <httplib.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "server/service/DeviceSecret.h"
#include "server/service/ServiceSettings.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

// Reads in binary mode so that contents compare byte for byte. A file that cannot be opened reads
// as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
int CountLines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ServerCommandLineTest, RefusesWhatItCannotUseWithOneLineAndStatusTwo) {
  TempDir dir;
  std::ofstream(dir / "a-file") << "x";
  // Holds the two ports that the "in use" cases ask for, so it has to live until the loop is over.
  // Its data folder is its own, which leaves the port as the only thing those cases collide on.
  ServerProcess running(dir / "data");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
  };
  // Each case spoils one thing and keeps the rest usable, so that the refusal comes from the fault
  // it names. Port 0 lets the system pick a free port where the port is not the point. 99999 and
  // 70000 are both above 65535, the highest TCP port.
  const std::vector<Case> cases = {
      {"no data folder", {}},
      {"an unknown option", {"--data-dir", (dir / "d").string(), "--colour"}},
      {"a bad port", {"--data-dir", (dir / "d").string(), "--http", "127.0.0.1:99999"}},
      {"a bad address", {"--data-dir", (dir / "d").string(), "--http", "nowhere"}},
      {"a bad relay port", {"--data-dir", (dir / "d").string(), "--relay", "127.0.0.1:70000"}},
      {"a relay idle time of nothing", {"--data-dir", (dir / "d").string(), "--relay-idle", "0"}},
      {"a file as data folder", {"--data-dir", (dir / "a-file").string()}},
      {"a Redis address that is not one", {"--data-dir", (dir / "d").string(), "--redis", "127.0.0.1:6379"}},
      {"a Redis that does not answer",
       {"--data-dir", (dir / "d").string(), "--http", "127.0.0.1:0", "--relay", "127.0.0.1:0", "--redis",
        "redis://127.0.0.1:1"}},
      {"a port in use",
       {"--data-dir", (dir / "d").string(), "--http", "127.0.0.1:" + std::to_string(running.Port())}},
      {"a relay port in use",
       {"--data-dir", (dir / "d").string(), "--http", "127.0.0.1:0", "--relay",
        "127.0.0.1:" + std::to_string(running.RelayPort())}},
  };
  for (const Case& c : cases) {
    ServerExit exit = RunServerToEnd(c.arguments);
    EXPECT_EQ(exit.status, 2) << c.what << ": " << exit.output;
    // The message must end with a newline to count as one line, and a second line, such as a usage
    // text, would make it two.
    EXPECT_EQ(CountLines(exit.output), 1) << c.what << ": " << exit.output;
    EXPECT_TRUE(exit.output.starts_with("tabuleiro-server: ")) << exit.output;
  }
  ServerExit help = RunServerToEnd({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--data-dir DIR"), std::string::npos);
  EXPECT_NE(help.output.find("--relay HOST:PORT"), std::string::npos);
}

TEST(ServerDatabaseTest, ADamagedDatabaseIsRefusedAndLeftAsItWas) {
  TempDir dir;
  std::string damaged = "SQLite format 3";
  // A SQLite file begins with 16 bytes: the 15 characters above and a zero byte. The zero is
  // appended by hand because a std::string made from a literal stops before it. The file therefore
  // passes for a database by its first 16 bytes, and only the 4000 bytes after them are nonsense.
  damaged.push_back('\0');
  damaged += std::string(4000, '\x5a');
  std::ofstream(dir / "backend.db", std::ios::binary) << damaged;
  ServerExit exit = RunServerToEnd({"--data-dir", dir.Path().string(), "--http", "127.0.0.1:0"});
  // Status 1 sets a data folder whose contents cannot be used apart from a bad command line, which
  // ends with 2.
  EXPECT_EQ(exit.status, 1) << exit.output;
  EXPECT_NE(exit.output.find("damaged or not a database"), std::string::npos) << exit.output;
  EXPECT_EQ(ReadFile(dir / "backend.db"), damaged);
  // SQLite in write-ahead mode keeps a -wal file beside the database, so finding none shows that
  // the refusal left nothing behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "backend.db-wal"));
}

class ServerOverHttpTest : public ::testing::Test {
 protected:
  // Registers the player named Ana for the social account `fb`. An empty secret or token sends no
  // header at all, which is not the same request as one with an empty header. `fb` goes into the
  // form body unescaped, so pass plain digits.
  httplib::Result Register(httplib::Client& client, const std::string& fb, const std::string& secret = "",
                           const std::string& socialToken = "") {
    httplib::Headers headers;
    if (!secret.empty()) headers.emplace(std::string(server::kSecretHeader), secret);
    if (!socialToken.empty()) headers.emplace(std::string(server::kSocialTokenHeader), socialToken);
    return client.Post("/Zuvani/nuvi/Registar.php?functionName=RegisterUser", headers,
                       "nome=Ana&playerfb=" + fb, "application/x-www-form-urlencoded");
  }
  // Lives as long as the test, so a second ServerProcess on the same path finds the database that
  // the first one left.
  TempDir dir;
};

// Registers, stakes 40 coins, kills the server, then starts another on the same folder. The coins
// go 500 - 40 = 460 before the kill and 460 + 80 = 540 after it. Both changes had already been
// answered when the kill came, so they must have reached the disk by then.
TEST_F(ServerOverHttpTest, WhatWasAnsweredSurvivesAKill) {
  std::string secret;
  {
    ServerProcess server(dir.Path());
    httplib::Client client(server.Url(""));
    auto registered = Register(client, "100001", "", server.SocialToken("ana"));
    ASSERT_TRUE(registered);
    // The answer is the player number and the coins joined by an underscore: player 11 with 500
    // coins.
    ASSERT_EQ(registered->body, "11_500");
    // The secret is handed out in a response header. It is kept outside the block because the
    // login after the restart identifies the device with it and sends no social token.
    secret = registered->get_header_value(std::string(server::kSecretHeader));
    httplib::Headers headers = {{std::string(server::kSecretHeader), secret}};
    auto staked = client.Post("/Zuvani/nuvi/Registar.php?functionName=UpdateMoeda", headers,
                              "player=11&valor=-40", "application/x-www-form-urlencoded");
    ASSERT_TRUE(staked);
    ASSERT_EQ(staked->body, "460");
    server.Kill();
  }
  // The client is made anew as well, since its address belongs to the process that was killed.
  ServerProcess restarted(dir.Path());
  httplib::Client client(restarted.Url(""));
  auto login = Register(client, "100001", secret);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 200);
  EXPECT_EQ(login->body, "11_460");
  // The stake taken before the kill is still open and pays a win.
  auto won = client.Post("/Zuvani/nuvi/Registar.php?functionName=UpdateMoeda",
                         {{std::string(server::kSecretHeader), secret}}, "player=11&valor=80",
                         "application/x-www-form-urlencoded");
  ASSERT_TRUE(won);
  EXPECT_EQ(won->body, "540");
}

TEST_F(ServerOverHttpTest, KeepsConnectionsAliveAndRefusesHugeBodies) {
  ServerProcess server(dir.Path());
  httplib::Client client(server.Url(""));
  client.set_keep_alive(true);
  for (int i = 0; i < 5; ++i) {
    auto answer = client.Post("/Zuvani/nuvi/Registar.php?functionName=UpdateAvailable", "versao=5",
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "5");
  }
  // The server may close the connection while the body is still being sent; the write must fail
  // rather than end this test process.
  std::signal(SIGPIPE, SIG_IGN);
  // A separate client sends the oversized body, so that a connection closed on it does not touch
  // the one `client` keeps open.
  httplib::Client other(server.Url(""));
  auto huge = other.Post("/Zuvani/nuvi/Registar.php?functionName=UpdateAvailable",
                         std::string(5 * 1024 * 1024, 'x'), "application/x-www-form-urlencoded");
  // Either the refusal arrives or the connection closes before the whole body was sent.
  if (huge) {
    EXPECT_EQ(huge->status, 413);
  }
  // The first client must still be served after the refusal of the other.
  auto after = client.Post("/Zuvani/nuvi/Registar.php?functionName=UpdateAvailable", "versao=5",
                           "application/x-www-form-urlencoded");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->body, "5");
}

// The threads only count good answers and the check follows the joins. Each thread has a client of
// its own, so the requests really run side by side.
TEST_F(ServerOverHttpTest, ManyClientsAtOnceAllGetTheirAnswers) {
  ServerProcess server(dir.Path());
  const std::string token = server.SocialToken("ana");
  httplib::Client first(server.Url(""));
  ASSERT_EQ(Register(first, "100001", "", token)->body, "11_500");
  // Sixteen new devices sign in to the account at once.
  std::vector<std::thread> clients;
  std::atomic<int> answered = 0;
  for (int i = 0; i < 16; ++i) {
    clients.emplace_back([&] {
      httplib::Client client(server.Url(""));
      auto registered = Register(client, "100001", "", token);
      // The body has to be the same 11_500 for all: a second player would show another number, and
      // a repeated starting gift or a lost update would show other coins.
      if (registered && registered->status == 200 && registered->body == "11_500") ++answered;
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(answered, 16);
}

// A plain connection to the server from the loopback address `source`, which stays open while the
// object lives.
class Connection {
 public:
  Connection(const std::string& source, int port) {
    namespace ip = boost::asio::ip;
    socket_.open(ip::tcp::v4());
    socket_.bind({ip::make_address(source), 0});
    socket_.connect({ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
  }
  // The status of the answer to an update check on this connection; 0 when none comes.
  int Status() {
    // The length of 8 is that of "versao=5" and must change with it. HTTP/1.1 keeps a connection
    // open unless told otherwise, so the place stays taken after the answer.
    const std::string request =
        "POST /Zuvani/nuvi/Registar.php?functionName=UpdateAvailable HTTP/1.1\r\nHost: x\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 8\r\n\r\nversao=5";
    boost::system::error_code error;
    // An error here is not looked at: a server that turns the connection away may answer and close
    // before the request is written, and the answer can still be read. The read below overwrites
    // `error`.
    boost::asio::write(socket_, boost::asio::buffer(request), error);
    boost::asio::streambuf answer;
    // Reads up to the end of the status line and perhaps further. What is left of the answer is
    // not consumed, so call Status() once per connection.
    boost::asio::read_until(socket_, answer, "\r\n", error);
    if (error && answer.size() == 0) return 0;
    std::istream lines(&answer);
    std::string version;
    int status = 0;
    lines >> version >> status;
    return status;
  }

 private:
  boost::asio::io_context io_;
  // Declared after io_ because it is built from it, and so that it is destroyed first.
  boost::asio::ip::tcp::socket socket_{io_};
};

TEST_F(ServerOverHttpTest, OpenConnectionsAreCappedInAllAndByAddress) {
  ServerProcess server(dir.Path(), 0, {"--connection-limit", "4", "--address-connections", "3"});
  // Held by pointer because a Connection cannot be moved, its io_context being fixed in place.
  // Being in this vector is what keeps a connection open.
  std::vector<std::unique_ptr<Connection>> open;
  for (int i = 0; i < 3; ++i) {
    open.push_back(std::make_unique<Connection>("127.0.0.1", server.Port()));
    EXPECT_EQ(open.back()->Status(), 200) << i;
  }
  // The temporary closes at the end of the statement, so a refused attempt keeps no place.
  EXPECT_EQ(Connection("127.0.0.1", server.Port()).Status(), 503);  // a fourth from the address
  open.push_back(std::make_unique<Connection>("127.0.0.2", server.Port()));
  EXPECT_EQ(open.back()->Status(), 200);
  EXPECT_EQ(Connection("127.0.0.3", server.Port()).Status(), 503);  // a fifth in all
  // A closed connection hands its place back (once the server has seen it go).
  open.erase(open.begin());
  int status = 0;
  // The close is noticed by the server in its own time, so this tries up to 100 times, 10 ms
  // apart, and stops at the first 200.
  for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    status = Connection("127.0.0.1", server.Port()).Status();
  }
  EXPECT_EQ(status, 200);
}

}  // namespace
}  // namespace tabuleiro::tests
