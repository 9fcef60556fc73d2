#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/service/BackEnd.h"
#include "server/storage/Database.h"
#include "tests/support/PostgresCluster.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {

using Fields = std::vector<std::pair<std::string, std::string>>;

enum class Engine { kSqlite, kPostgres };
std::string EngineName(const ::testing::TestParamInfo<Engine>& info);

// A back end over a fresh database, called in process, on a clock the test moves: SQLite in a
// temporary folder unless a test opens a throw-away PostgreSQL instead (skipped, saying why, where
// there is none).
class BackEndFixture : public ::testing::Test {
 protected:
  void SetUp() override { Open(Engine::kSqlite); }
  void Open(Engine engine);

  // POSTs the url-encoded fields to "/Zuvani/nuvi/" + target, with the secret and the social-network
  // token in their headers when they are given.
  server::WebAnswer Post(const std::string& target, const Fields& fields, const std::string& secret = "",
                         const std::string& socialToken = "");
  server::WebAnswer Get(const std::string& path);
  server::WebAnswer Send(server::WebRequest request, const std::string& secret);

  struct Device {
    std::string secret;
    std::string answer;
  };
  // Shows `socialToken`, by default a token of the account `fb` that the fixture's check takes.
  Device RegisterUser(const std::string& name, const std::string& fb, const std::string& secret = "",
                      std::optional<std::string> socialToken = std::nullopt);
  // What the fixture's check of social-network tokens takes as a valid token of the account `fb`.
  static std::string SocialTokenOf(const std::string& fb) { return "token-of-" + fb; }
  Device RegisterAnonim(const std::string& deviceId, const std::string& name, const std::string& secret = "");

  // The ads service's signed word that `player` watched the video `view` to its end, as the ads
  // stand-in sends it.
  server::WebAnswer ReportWatchedVideo(std::int64_t player, const std::string& view,
                                       const std::string& key = kRewardKey);
  static constexpr const char* kRewardKey = "reward-key-of-the-test";

  // Every row of every table, for checking that a request wrote nothing.
  std::string Snapshot();
  std::int64_t Count(const std::string& sql);

  TempDir dir;
  std::int64_t now = 1700000000;
  Engine engine = Engine::kSqlite;
  std::unique_ptr<PostgresCluster> cluster;  // outlives the database that connects to it
  std::unique_ptr<server::Database> database;
  std::unique_ptr<server::BackEnd> backEnd;
};

std::string UrlEncode(const Fields& fields);

}  // namespace tabuleiro::tests
