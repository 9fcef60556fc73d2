// Game-mode records, coins and finished games, below the registration script.
#include <string>

#include "server/service/Awards.h"
#include "server/service/Refusal.h"
#include "server/service/RequestTable.h"

namespace tabuleiro::server {

namespace {

constexpr std::int64_t kMaxPlayer = INT64_MAX;

// A record that already exists keeps its values; a new one takes the table's defaults for
// everything but its key.
void EnsureRecord(RequestContext& c, std::int64_t player, std::int64_t variant) {
  c.db.Query("INSERT INTO records(player_id, variant) VALUES(?, ?) ON CONFLICT DO NOTHING",
             {player, variant});
}

// Joins points, level, wins, draws and losses with "_": 120 points at level 3 with 7 wins, 2 draws
// and 4 losses give "120_3_7_2_4". A missing record is reported, not created;
// InserirPlayerModalidade creates it.
WebAnswer GetPlayerModalidade(RequestContext& c) {
  const std::int64_t player = c.Int("player", 1, kMaxPlayer);
  const std::int64_t variant = c.Int("tipojogo", 0, 2);
  c.RequirePlayer(player);
  SqlRows rows =
      c.db.Query("SELECT points, level, wins, draws, losses FROM records WHERE player_id = ? AND variant = ?",
                 {player, variant});
  if (rows.empty()) return WebAnswer::Text("unsuccessful");
  const SqlRow& r = rows[0];
  return WebAnswer::Text(r.Text(0) + "_" + r.Text(1) + "_" + r.Text(2) + "_" + r.Text(3) + "_" + r.Text(4));
}

WebAnswer InserirPlayerModalidade(RequestContext& c) {
  const std::int64_t player = c.Int("player", 1, kMaxPlayer);
  const std::int64_t variant = c.Int("tipojogo", 0, 2);
  c.RequirePlayer(player);
  EnsureRecord(c, player, variant);
  return WebAnswer::Text("ok");
}

// Adds an increment to one field of the record, within what one finished match can bring.
WebAnswer SetPlayerModalidade(RequestContext& c) {
  const std::int64_t player = c.Int("player", 1, kMaxPlayer);
  const std::int64_t variant = c.Int("tipojogo", 0, 2);
  // The lower bound of 1 means that a field can grow here but not shrink.
  const std::int64_t amount = c.Int("valor", 1, kMaxPointsPerWin);
  const std::string field = c.Text("campo", 16);
  const std::int64_t opponent = c.Int("adversario", INT32_MIN, kMaxPlayer);
  c.RequirePlayer(player);
  // Comes before the branches because the level check reads this row and the UPDATE changes
  // nothing without it.
  EnsureRecord(c, player, variant);
  // The column comes from this fixed list, never from the request's text.
  const char* column = nullptr;
  if (field == "vitoria" || field == "empate") {
    if (amount != 1) throw Refusal::NotAwardable("a match brings one win or one draw");
    column = field == "vitoria" ? "wins" : "draws";
  } else if (field == "pontos") {
    column = "points";
  } else if (field == "level") {
    // The level is measured against the points already stored, so a match's points must be sent
    // before the level they reach. With level 3 stored and points enough for level 4, an amount of
    // 1 passes and 2 is refused.
    SqlRows rows = c.db.Query("SELECT points, level FROM records WHERE player_id = ? AND variant = ?",
                              {player, variant});
    if (rows.at(0).Int(1) + amount > LevelForPoints(rows[0].Int(0))) {
      throw Refusal::NotAwardable("the points do not reach that level");
    }
    column = "level";
  } else {
    throw Refusal::BadField("campo must be vitoria, empate, pontos or level");
  }
  // A column name cannot be bound as a parameter, so it is joined into the text; the values are
  // still bound.
  c.db.Query(std::string("UPDATE records SET ") + column + " = " + column +
                 " + ? WHERE player_id = ? AND variant = ?",
             {amount, player, variant});
  // The log keeps the request's word for the field, such as "vitoria", not the column name "wins".
  c.db.Query(
      "INSERT INTO record_changes(player_id, variant, field, amount, opponent, at) VALUES(?, ?, ?, ?, ?, ?)",
      {player, variant, field, amount, opponent, c.now});
  return WebAnswer::Text("ok");
}

// A stake taken opens a bet; a win (twice the stake) or a draw (the stake) settles an open bet of
// that stake; otherwise only a rewarded video's coins can come in, a limited number a day, each
// against the ads service's record of that video watched to its end.
WebAnswer UpdateMoeda(RequestContext& c) {
  const std::int64_t player = c.Int("player", 1, kMaxPlayer);
  // The range is lopsided because a stake leaves once but a win brings back twice as much.
  const std::int64_t amount = c.Int("valor", -kMaxStake, 2 * kMaxStake);
  c.RequirePlayer(player);
  SqlRows balance = c.db.Query("SELECT coins FROM players WHERE id = ?", {player});
  const std::int64_t coins = balance.at(0).Int(0);
  std::string reason;
  if (amount < 0) {
    // A stake may use up the balance exactly: with 50 coins, -50 passes and -51 is refused.
    if (coins + amount < 0) throw Refusal::NotAwardable("the stake is more than the balance");
    c.db.Query("INSERT INTO open_stakes(player_id, stake, at) VALUES(?, ?, ?)", {player, -amount, c.now});
    reason = "stake";
  } else if (amount > 0) {
    // One amount can fit two stakes: 100 is a win on a stake of 50 or a draw on one of 100. The
    // ordering prefers the win, then the oldest stake. A stake older than kStakeSettleSeconds no
    // longer matches, and the amount then has to qualify as a video reward.
    SqlRows open = c.db.Query(
        "SELECT id, stake FROM open_stakes WHERE player_id = ? AND at >= ? AND (stake = ? OR 2 * stake = ?) "
        "ORDER BY (2 * stake = ?) DESC, id LIMIT 1",
        {player, c.now - kStakeSettleSeconds, amount, amount, amount});
    if (!open.empty()) {
      // Deleting the stake makes sure that it pays once; a repeated request finds it gone.
      c.db.Query("DELETE FROM open_stakes WHERE id = ?", {open[0].Int(0)});
      reason = open[0].Int(1) * 2 == amount ? "win" : "draw";
    } else if (amount == kVideoReward) {
      // The day is the last 24 hours, not a calendar day, counted from the 'video' entries that
      // this method writes to coin_changes below.
      SqlRows today =
          c.db.Query("SELECT COUNT(*) FROM coin_changes WHERE player_id = ? AND reason = 'video' AND at > ?",
                     {player, c.now - 24 * 60 * 60});
      if (today.at(0).Int(0) >= kVideoRewardsPerDay)
        throw Refusal::NotAwardable("no more video rewards today");
      // Only a video the ads service told us was watched to its end pays, and each one once.
      SqlRows watched = c.db.Query(
          "SELECT view FROM ad_rewards WHERE player_id = ? AND paid = 0 AND at > ? ORDER BY at, view LIMIT 1",
          {player, c.now - 24 * 60 * 60});
      if (watched.empty()) throw Refusal::NotAwardable("no watched video pays this reward");
      // The oldest unpaid view is used up first. Marking it paid keeps the next request from
      // drawing on it again.
      c.db.Query("UPDATE ad_rewards SET paid = 1 WHERE view = ?", {watched[0].Text(0)});
      reason = "video";
    } else {
      throw Refusal::NotAwardable("no open stake pays this amount");
    }
  } else {
    throw Refusal::BadField("valor must not be 0");
  }
  // Reached once the amount has a reason; the refusals above throw first. From 500 coins, a stake
  // of 50 leaves 450, and a win of 100 then makes 550. The log's balance and the answer are worked
  // out from the coins read at the start, so no other change to this player's coins may be put in
  // between.
  c.db.Query("UPDATE players SET coins = coins + ? WHERE id = ?", {amount, player});
  c.db.Query("INSERT INTO coin_changes(player_id, amount, balance, reason, at) VALUES(?, ?, ?, ?, ?)",
             {player, amount, coins + amount, reason, c.now});
  return WebAnswer::Text(std::to_string(coins + amount));
}

WebAnswer OneMoreGamePlayed(RequestContext& c) {
  const std::int64_t variant = c.Int("modalidade", 0, 2);
  const std::int64_t outcome = c.Int("jogocompleto", 0, 3);
  const std::int64_t kind = c.Int("tipo", 0, 9);
  c.db.Query("INSERT INTO games_played(variant, outcome, kind, at) VALUES(?, ?, ?, ?)",
             {variant, outcome, kind, c.now});
  // Counts after the insert, so the answer includes the game just reported. The count covers the
  // variant whatever the outcome or kind.
  SqlRows count = c.db.Query("SELECT COUNT(*) FROM games_played WHERE variant = ?", {variant});
  return WebAnswer::Text(count.at(0).Text(0));
}

// Levels of the listed social-network ids, 1 for an id the server does not know.
WebAnswer GetLevels(RequestContext& c) {
  const std::vector<std::string> ids = c.IdList("idPlayers");
  const std::int64_t variant = c.Int("tipojogo", 0, 2);
  std::string answer;
  // Each id adds one entry in list order, so the caller can match them by position: a level 4
  // player followed by an unknown id gives "4-1-". A known player without a record in this variant
  // also counts as level 1.
  for (const std::string& fb : ids) {
    SqlRows rows = c.db.Query(
        "SELECT r.level FROM players p JOIN records r ON r.player_id = p.id WHERE p.fb_id = ? AND r.variant "
        "= ?",
        {fb, variant});
    answer += (rows.empty() ? std::string("1") : rows[0].Text(0)) + "-";
  }
  return WebAnswer::Text(answer);
}

}  // namespace

// The names are what requests are matched by, so renaming a function here is harmless to the game
// but changing its string is not.
void AddRecordRequests(RequestTable& table) {
  table.Add(Script::kRegistar, "GetPlayerModalidade", GetPlayerModalidade);
  table.Add(Script::kRegistar, "InserirPlayerModalidade", InserirPlayerModalidade);
  table.Add(Script::kRegistar, "SetPlayerModalidade", SetPlayerModalidade);
  table.Add(Script::kRegistar, "UpdateMoeda", UpdateMoeda);
  table.Add(Script::kRegistar, "OneMoreGamePlayed", OneMoreGamePlayed);
  table.Add(Script::kRegistar, "GetLevels", GetLevels);
}

}  // namespace tabuleiro::server
