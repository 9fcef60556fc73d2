/*
 * Runs the back end inside the test process, on either database engine, and calls it without a
 * network. Open creates the database, its tables and then the service, and has to succeed before
 * the other fixture methods are used. Post and Get turn a target into a request, and Send adds the
 * device's secret and hands it to the back end; the registration and video helpers go through
 * Post. Snapshot and Count read the tables directly, past the service.
 */
#include "tests/server/BackEndFixture.h"

#include <algorithm>

#include "platform/http/UrlEscape.h"
#include "server/service/DeviceSecret.h"
#include "server/service/RequestTable.h"
#include "server/service/Signature.h"
#include "server/storage/PostgresDatabase.h"
#include "server/storage/Schema.h"
#include "server/storage/SqliteDatabase.h"

namespace tabuleiro::tests {

// Names and values are both escaped, so an ampersand or equals sign inside a value can't split the
// field. Fields a=1 and b=2 give a=1&b=2, and no fields give an empty body.
std::string UrlEncode(const Fields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += http::UrlEscape(name) + "=" + http::UrlEscape(value);
  }
  return body;
}

// GoogleTest accepts no spaces or hyphens in these names and needs them to be distinct.
std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::kSqlite ? "sqlite" : "postgresql";
}

// GTEST_SKIP returns from this method alone, leaving database and backEnd unset, so a caller has
// to check IsSkipped() before going on.
void BackEndFixture::Open(Engine chosen) {
  engine = chosen;
  if (engine == Engine::kPostgres) {
    std::string why;
    cluster = PostgresCluster::Start(&why);
    if (!cluster) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
    database = std::make_unique<server::PostgresDatabase>(cluster->Url(), 2);
  } else {
    database = std::make_unique<server::SqliteDatabase>(dir / "backend.db", 2);
  }
  server::MigrateSchema(*database);
  server::ServiceSettings settings;
  settings.dataDir = dir.Path();
  // Reads now at each call, so a test that changes it moves the service's time at once.
  settings.clock = [this] { return now; };
  settings.adRewardKey = kRewardKey;
  // Takes the place of asking the social network: the account is whatever follows the fixed
  // prefix. A token with another beginning, or with nothing after the prefix, belongs to nobody.
  settings.socialAccountOfToken = [](const std::string& token) -> std::optional<std::string> {
    const std::string prefix = SocialTokenOf("");
    if (!token.starts_with(prefix) || token.size() == prefix.size()) return std::nullopt;
    return token.substr(prefix.size());
  };
  backEnd = std::make_unique<server::BackEnd>(*database, settings);
}

// Takes the request by value because it adds to it. An empty secret adds no header, which is how a
// request from an unknown device is made.
server::WebAnswer BackEndFixture::Send(server::WebRequest request, const std::string& secret) {
  if (!secret.empty()) request.headers.emplace_back(std::string(server::kSecretHeader), secret);
  return backEnd->Handle(request);
}

// The target is relative to /Zuvani/nuvi/ and is split at its first question mark:
// Registar.php?functionName=GetLevels becomes the path /Zuvani/nuvi/Registar.php and the query
// functionName=GetLevels. The fields travel in the body.
server::WebAnswer BackEndFixture::Post(const std::string& target, const Fields& fields,
                                       const std::string& secret, const std::string& socialToken) {
  server::WebRequest request;
  request.method = "POST";
  const std::string full = "/Zuvani/nuvi/" + target;
  const std::size_t mark = full.find('?');
  request.path = full.substr(0, mark);
  if (mark != std::string::npos) request.query = full.substr(mark + 1);
  request.headers.emplace_back("content-type", "application/x-www-form-urlencoded");
  request.body = UrlEncode(fields);
  if (!socialToken.empty())
    request.headers.emplace_back(std::string(server::kSocialTokenHeader), socialToken);
  return Send(std::move(request), secret);
}

// The signature covers player, view, placement and amount, so the placement and the 100 here must
// equal those in the fields below. Passing another key gives a report signed with the wrong one.
server::WebAnswer BackEndFixture::ReportWatchedVideo(std::int64_t player, const std::string& view,
                                                     const std::string& key) {
  const std::string signature =
      server::SignatureOf(key, server::AdRewardMessage(player, view, "videoMenu100Moedas", 100));
  return Post("Registar.php?functionName=AdReward", {{"player", std::to_string(player)},
                                                     {"view", view},
                                                     {"placement", "videoMenu100Moedas"},
                                                     {"amount", "100"},
                                                     {"signature", signature}});
}

// Unlike Post, this takes the full path, and it sends no secret.
server::WebAnswer BackEndFixture::Get(const std::string& target) {
  server::WebRequest request;
  request.method = "GET";
  const std::size_t mark = target.find('?');
  request.path = target.substr(0, mark);
  if (mark != std::string::npos) request.query = target.substr(mark + 1);
  return Send(std::move(request), "");
}

// With no social token given, the one belonging to fb is sent; an empty string given explicitly
// sends none.
BackEndFixture::Device BackEndFixture::RegisterUser(const std::string& name, const std::string& fb,
                                                    const std::string& secret,
                                                    std::optional<std::string> socialToken) {
  server::WebAnswer answer =
      Post("Registar.php?functionName=RegisterUser", {{"nome", name}, {"playerfb", fb}}, secret,
           socialToken.value_or(SocialTokenOf(fb)));
  EXPECT_EQ(answer.status, 200) << answer.body;
  // Starts from the secret passed in and replaces it only if the answer brings one, so a returning
  // device keeps its own.
  Device device{secret, answer.body};
  for (const auto& [header, value] : answer.headers) {
    if (header == server::kSecretHeader) device.secret = value;
  }
  return device;
}

// Sends no social token, and keeps or replaces the secret as RegisterUser does.
BackEndFixture::Device BackEndFixture::RegisterAnonim(const std::string& deviceId, const std::string& name,
                                                      const std::string& secret) {
  server::WebAnswer answer = Post("Registar.php?&functionName=RegisterAnonim",
                                  {{"deviceid", deviceId}, {"Nome", name}, {"versao", "1"}}, secret);
  EXPECT_EQ(answer.status, 200) << answer.body;
  Device device{secret, answer.body};
  for (const auto& [header, value] : answer.headers) {
    if (header == server::kSecretHeader) device.secret = value;
  }
  return device;
}

// Writes out every table as text, so a test can search the whole database for a value or compare
// two states of it.
std::string BackEndFixture::Snapshot() {
  auto t = database->Begin();
  // The engines list their tables in different places; both lists are ordered by name to keep the
  // text stable.
  const char* tables = engine == Engine::kSqlite
                           ? "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"
                           : "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                             "ORDER BY table_name";
  std::string all;
  for (const server::SqlRow& table : t->Query(tables)) {
    // The table names come from the database itself.
    all += "[" + table.Text(0) + "]\n";
    std::vector<std::string> rows;
    for (const server::SqlRow& row : t->Query("SELECT * FROM " + table.Text(0))) {
      std::string line;
      for (std::size_t i = 0; i < row.values.size(); ++i) line += row.Text(i) + "|";
      rows.push_back(std::move(line));
    }
    // Rows come in no fixed order.
    std::sort(rows.begin(), rows.end());
    for (const std::string& line : rows) all += line + "\n";
  }
  return all;
}

// Reads the first column of the first row, so the query must yield at least one row and a number
// in that place.
std::int64_t BackEndFixture::Count(const std::string& sql) {
  auto t = database->Begin();
  return t->Query(sql).at(0).Int(0);
}

}  // namespace tabuleiro::tests
