// Registration and login, presence and the update check, below the registration script.
#include <string>

#include "server/service/DevicePlayers.h"
#include "server/service/DeviceSecret.h"
#include "server/service/PictureFiles.h"
#include "server/service/Refusal.h"
#include "server/service/RequestTable.h"

namespace tabuleiro::server {

namespace {

constexpr std::size_t kMaxNameBytes = 60;
// A player counts as online this long after the last presence request.
constexpr std::int64_t kOnlineSeconds = 30;

struct Player {
  std::int64_t id = 0;
  std::int64_t coins = 0;
  std::string name;
};

std::optional<Player> FindPlayer(RequestContext& c, const char* column, const std::string& value) {
  // `column` is one of two fixed names, never text from the request.
  SqlRows rows = c.db.Query(
      std::string("SELECT id, coins, name FROM players WHERE is_bot = 0 AND ") + column + " = ?", {value});
  if (rows.empty()) return std::nullopt;
  return Player{rows[0].Int(0), rows[0].Int(1), rows[0].Text(2)};
}

// The device of the request, issuing a new one with its secret when the request carries none.
std::int64_t DeviceOrNew(RequestContext& c) {
  if (auto device = c.Device()) return *device;
  const std::string secret = NewDeviceSecret();
  SqlRows made = c.db.Query("INSERT INTO devices(secret_hash, created) VALUES(?, ?) RETURNING id",
                            {HashDeviceSecret(secret), c.now});
  c.answerHeaders.emplace_back(std::string(kSecretHeader), secret);
  return made.at(0).Int(0);
}

// The player's name is the one given, when one is.
Player Renamed(RequestContext& c, Player player, const std::string& name) {
  if (!name.empty() && name != player.name) {
    c.db.Query("UPDATE players SET name = ? WHERE id = ?", {name, player.id});
    player.name = name;
  }
  return player;
}

// A new player with `column` = `key`, held by the request's device (a new one when it has none).
Player Register(RequestContext& c, const char* column, const std::string& key, const std::string& name) {
  const std::int64_t device = DeviceOrNew(c);
  SqlRows made =
      c.db.Query(std::string("INSERT INTO players(") + column +
                     ", name, coins, created) VALUES(?, ?, ?, ?) ON CONFLICT DO NOTHING RETURNING id",
                 {key, name, c.settings.startingCoins, c.now});
  // Another request registered the same key meanwhile: run again, and find its player then.
  if (made.empty()) throw RetryableConflict("the player was registered by another request at the same time");
  const std::int64_t id = made.at(0).Int(0);
  c.db.Query("INSERT INTO device_players(device_id, player_id) VALUES(?, ?)", {device, id});
  c.db.Query("INSERT INTO coin_changes(player_id, amount, balance, reason, at) VALUES(?, ?, ?, 'start', ?)",
             {id, c.settings.startingCoins, c.settings.startingCoins, c.now});
  return Player{id, c.settings.startingCoins, name};
}

bool DeviceHolds(RequestContext& c, std::int64_t player) {
  const auto device = c.Device();
  return device && DeviceHoldsPlayer(c.db, *device, player);
}

// Empty when the request carries a social-network access token of the account `fb`; otherwise why
// it does not prove that account.
std::string SocialProofProblem(RequestContext& c, const std::string& fb) {
  const std::string token = c.request.Header(kSocialTokenHeader);
  if (token.empty()) return "no social-network token came with it";
  const std::optional<std::string> account =
      c.settings.socialAccountOfToken ? c.settings.socialAccountOfToken(token) : std::nullopt;
  if (!account) return "its social-network token is not valid or has expired";
  if (*account != fb) return "its social-network token is of another account";
  return {};
}

// A social-network account's player logs in from a device that holds it, or from any device that
// shows the account's token, which then holds the player too; only the account's token registers
// a new one.
WebAnswer RegisterUser(RequestContext& c) {
  const std::string name = CleanName(c.Text("nome", kMaxNameBytes));
  const std::string fb = c.Id("playerfb");
  const std::string problem = SocialProofProblem(c, fb);
  std::optional<Player> found = FindPlayer(c, "fb_id", fb);
  Player player;
  if (!found) {
    if (!problem.empty())
      throw Refusal::NotYours("a new account is registered only with its token: " + problem);
    player = Register(c, "fb_id", fb, name);
  } else {
    if (!DeviceHolds(c, found->id)) {
      if (!problem.empty()) throw Refusal::NotYours("this player belongs to another device, and " + problem);
      c.db.Query("INSERT INTO device_players(device_id, player_id) VALUES(?, ?)",
                 {DeviceOrNew(c), found->id});
    }
    player = Renamed(c, *found, name);
  }
  return WebAnswer::Text(std::to_string(player.id) + "_" + std::to_string(player.coins));
}

// Only the device that registered an anonymous player may log in as it.
WebAnswer RegisterAnonim(RequestContext& c) {
  // Device identifiers are often UUIDs; '-' separates nothing in this answer.
  const std::string device = c.Id("deviceid", 128, "-");
  const std::string name = CleanName(c.Text("Nome", kMaxNameBytes));
  c.Int("versao", 0, 1000000);
  Player player;
  if (auto found = FindPlayer(c, "device_uid", device)) {
    c.RequirePlayer(found->id);
    player = Renamed(c, *found, name);
  } else {
    player = Register(c, "device_uid", device, name);
  }
  return WebAnswer::Text(device + "_" + std::to_string(player.id) + "_" + std::to_string(player.coins) + "_" +
                         player.name);
}

WebAnswer OnlineNow(RequestContext& c) {
  const std::int64_t player = c.Int("id_player", 1, INT64_MAX);
  c.RequirePlayer(player);
  c.db.Query("UPDATE players SET last_seen = ? WHERE id = ?", {c.now, player});
  return WebAnswer::Text("ok");
}

// "mudou" when this heartbeat changed what the server knew of the player: it was offline, or on
// another device state.
WebAnswer PutOnline(RequestContext& c) {
  const std::int64_t player = c.Int("player", 1, INT64_MAX);
  const std::int64_t state = c.Int("state", 0, 1000);
  c.RequirePlayer(player);
  SqlRows rows = c.db.Query("SELECT state, last_seen FROM players WHERE id = ?", {player});
  const bool changed =
      rows.empty() || rows[0].IsNull(0) || rows[0].Int(0) != state || rows[0].Int(1) < c.now - kOnlineSeconds;
  c.db.Query("UPDATE players SET state = ?, last_seen = ? WHERE id = ?", {state, c.now, player});
  return WebAnswer::Text(changed ? "mudou" : "igual");
}

// A login of the account on this device, numbered: a later login elsewhere gets a higher number.
WebAnswer LoginBDFB(RequestContext& c) {
  const std::int64_t player = c.Int("id_player", 1, INT64_MAX);
  c.Int("device", INT32_MIN, INT32_MAX);
  c.RequirePlayer(player);
  SqlRows rows = c.db.Query(
      "UPDATE players SET login_session = login_session + 1 WHERE id = ? RETURNING login_session", {player});
  return WebAnswer::Text(rows.at(0).Text(0));
}

// "1" when the account has logged in on another device since the login numbered `device`.
WebAnswer AnotherLogged(RequestContext& c) {
  const std::int64_t player = c.Int("id_player", 1, INT64_MAX);
  const std::int64_t session = c.Int("device", INT32_MIN, INT32_MAX);
  c.RequirePlayer(player);
  SqlRows rows = c.db.Query("SELECT login_session FROM players WHERE id = ?", {player});
  return WebAnswer::Text(rows.at(0).Int(0) != session ? "1" : "0");
}

WebAnswer GetPlayersState(RequestContext& c) {
  std::string answer;
  for (const std::string& fb : c.IdList("idPlayers")) {
    SqlRows rows = c.db.Query("SELECT state, last_seen FROM players WHERE fb_id = ?", {fb});
    const bool online = !rows.empty() && !rows[0].IsNull(1) && rows[0].Int(1) >= c.now - kOnlineSeconds;
    const std::int64_t state = online ? (rows[0].Int(0) > 0 ? rows[0].Int(0) : 1) : 0;
    answer += std::to_string(state) + "_";
  }
  return WebAnswer::Text(answer);
}

WebAnswer GetRandomsOnline(RequestContext& c) {
  SqlRows rows = c.db.Query("SELECT COUNT(*) FROM players WHERE is_bot = 0 AND last_seen >= ?",
                            {c.now - kOnlineSeconds});
  return WebAnswer::Text(rows.at(0).Text(0));
}

WebAnswer AttemptMultiplayerGame(RequestContext& c) {
  const std::int64_t random = c.Int("random", 0, 1);
  const std::int64_t variant = c.Int("modalidade", 0, 2);
  c.db.Query("INSERT INTO match_attempts(random, variant, at) VALUES(?, ?, ?)", {random, variant, c.now});
  return WebAnswer::Text("ok");
}

// The friends' social-network ids, sent when a social sign-in has loaded them, by a device that
// holds a player of a social-network account; the answer counts those who are players here.
WebAnswer NotificarTodosAmigos(RequestContext& c) {
  const std::vector<std::string> friends = c.IdList("idfb");
  SqlRows held = c.db.Query(
      "SELECT COUNT(*) FROM device_players d JOIN players p ON p.id = d.player_id "
      "WHERE d.device_id = ? AND p.fb_id IS NOT NULL",
      {c.RequireDevice()});
  if (held.at(0).Int(0) == 0) throw Refusal::NotYours("this device holds no social-network player");
  std::int64_t playing = 0;
  for (const std::string& fb : friends) playing += c.PlayerByFb(fb).has_value();
  return WebAnswer::Text(std::to_string(playing));
}

WebAnswer UpdateAvailable(RequestContext& c) {
  c.Int("versao", 0, 1000000);
  return WebAnswer::Text(std::to_string(c.settings.latestVersion));
}

WebAnswer UpdateAvailablePelto(RequestContext& c) {
  c.Int("versao", 0, 1000000);
  return WebAnswer::Text(std::to_string(c.settings.newsVersion));
}

}  // namespace

void AddAccountRequests(RequestTable& table) {
  table.Add(Script::kRegistar, "RegisterUser", RegisterUser);
  table.Add(Script::kRegistar, "RegisterAnonim", RegisterAnonim);
  table.Add(Script::kRegistar, "OnlineNow", OnlineNow);
  table.Add(Script::kRegistar, "PutOnline", PutOnline);
  table.Add(Script::kRegistar, "GetPlayersState", GetPlayersState);
  table.Add(Script::kRegistar, "LoginBDFB", LoginBDFB);
  table.Add(Script::kRegistar, "AnotherLogged", AnotherLogged);
  table.Add(Script::kRegistar, "GetRandomsOnline", GetRandomsOnline);
  table.Add(Script::kRegistar, "AttemptMultiplayerGame", AttemptMultiplayerGame);
  table.Add(Script::kRegistar, "NotificarTodosAmigos", NotificarTodosAmigos);
  table.Add(Script::kRegistar, "UpdateAvailable", UpdateAvailable);
  table.Add(Script::kRegistar, "UpdateAvailablePelto", UpdateAvailablePelto);
  table.Add(Script::kRegistar, "GetImage", [](RequestContext& c) { return ServeNewsPicture(c.settings); });
}

}  // namespace tabuleiro::server
