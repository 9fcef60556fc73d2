#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/service/BackEnd.h"
#include "server/storage/SqliteDatabase.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A back end over a fresh SQLite database in a temporary folder, called in process, on a clock the
// test moves.
class BackEndFixture : public ::testing::Test {
 protected:
  BackEndFixture();

  // POSTs the url-encoded fields to "/Zuvani/nuvi/" + target, with the secret in its header when
  // one is given.
  server::WebAnswer Post(const std::string& target, const Fields& fields, const std::string& secret = "");
  server::WebAnswer Get(const std::string& path);
  server::WebAnswer Send(server::WebRequest request, const std::string& secret);

  struct Device {
    std::string secret;
    std::string answer;
  };
  Device RegisterUser(const std::string& name, const std::string& fb, const std::string& secret = "");
  Device RegisterAnonim(const std::string& deviceId, const std::string& name, const std::string& secret = "");

  // Every row of every table, for checking that a request wrote nothing.
  std::string Snapshot();
  std::int64_t Count(const std::string& sql);

  TempDir dir;
  std::int64_t now = 1700000000;
  std::unique_ptr<server::SqliteDatabase> database;
  std::unique_ptr<server::BackEnd> backEnd;
};

std::string UrlEncode(const Fields& fields);

}  // namespace tabuleiro::tests
