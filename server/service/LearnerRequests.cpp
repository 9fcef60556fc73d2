// The bot and learning service: learned Seca positions and the bot opponents.
#include <charconv>
#include <string>

#include "server/service/Refusal.h"
#include "server/service/RequestTable.h"

namespace tabuleiro::server {

namespace {

constexpr std::int64_t kMaxLearnedValue = 1000000;
// A bot marked busy is free again after this long, in case its match never reported the end.
constexpr std::int64_t kBotBusySeconds = 15 * 60;

// A position key: twelve pit counts, each followed by "_", together at most the 48 seeds.
bool IsPositionKey(std::string_view key) {
  int pits = 0;
  int seeds = 0;
  std::size_t start = 0;
  while (start < key.size()) {
    const std::size_t end = key.find('_', start);
    if (end == std::string_view::npos) return false;
    int count = -1;
    auto [last, error] = std::from_chars(key.data() + start, key.data() + end, count);
    if (error != std::errc() || last != key.data() + end || count < 0 || count > 48) return false;
    seeds += count;
    ++pits;
    start = end + 1;
  }
  return pits == 12 && seeds <= 48;
}

WebAnswer InsertHeuristica(RequestContext& c) {
  const std::string board = c.Text("boardstate", 64);
  if (!IsPositionKey(board)) throw Refusal::BadField("boardstate is not a position key");
  const std::int64_t value = c.Int("value", -kMaxLearnedValue, kMaxLearnedValue);
  const std::int64_t seeds = c.Int("total_seeds", 0, 48);
  c.db.Query(
      "INSERT INTO learned_positions(board, value, total_seeds, reports, updated) VALUES(?, ?, ?, 1, ?) "
      "ON CONFLICT(board) DO UPDATE SET value = excluded.value, total_seeds = excluded.total_seeds, "
      "reports = learned_positions.reports + 1, updated = excluded.updated",
      {board, value, seeds, c.now});
  return WebAnswer::Text("ok");
}

WebAnswer RegisterBot(RequestContext& c) {
  const std::int64_t player = c.Int("idplayer", 1, INT64_MAX);
  c.RequirePlayer(player);
  return WebAnswer::Text("registered " + std::to_string(player));
}

// A free bot of about the player's level in the variant: id, level, social-network id, name; an
// empty answer when every bot is busy.
WebAnswer GetBotData(RequestContext& c) {
  const std::int64_t player = c.Int("idPlayer", 1, INT64_MAX);
  const std::int64_t variant = c.Int("tipoJogo", 0, 2);
  c.RequirePlayer(player);
  SqlRows mine =
      c.db.Query("SELECT level FROM records WHERE player_id = ? AND variant = ?", {player, variant});
  const std::int64_t level = mine.empty() ? 1 : mine[0].Int(0);
  SqlRows bots = c.db.Query(
      "SELECT p.id, r.level, p.name FROM players p JOIN records r ON r.player_id = p.id AND r.variant = ? "
      "WHERE p.is_bot = 1 AND (p.busy_since IS NULL OR p.busy_since < ?) "
      "ORDER BY ABS(r.level - ?), p.id LIMIT 1",
      {variant, c.now - kBotBusySeconds, level});
  if (bots.empty()) return WebAnswer::Text("");
  return WebAnswer::Text(bots[0].Text(0) + "_" + bots[0].Text(1) + "_nulo_" + bots[0].Text(2));
}

WebAnswer SetBotBusy(RequestContext& c) {
  const std::int64_t bot = c.Int("idPlayer", 1, INT64_MAX);
  const std::int64_t busy = c.Int("jogando", 0, 1);
  c.RequireDevice();
  SqlRows rows = c.db.Query("SELECT 1 FROM players WHERE id = ? AND is_bot = 1", {bot});
  if (rows.empty()) throw Refusal::NotFound("no such bot");
  c.db.Query("UPDATE players SET busy_since = ? WHERE id = ?",
             {busy ? SqlValue(c.now) : SqlValue(nullptr), bot});
  return WebAnswer::Text(busy ? "busy" : "free");
}

// Gives every bot a record in every variant (the bots come with them; this mends a missing one).
WebAnswer InsertBotsOnModalidade(RequestContext& c) {
  for (std::int64_t variant = 0; variant < 3; ++variant) {
    c.db.Query(
        "INSERT INTO records(player_id, variant) SELECT id, ? FROM players WHERE is_bot = 1 "
        "ON CONFLICT DO NOTHING",
        {variant});
  }
  SqlRows count = c.db.Query("SELECT COUNT(*) FROM players WHERE is_bot = 1");
  return WebAnswer::Text(count.at(0).Text(0));
}

}  // namespace

void AddLearnerRequests(RequestTable& table) {
  table.Add(Script::kLearner, "insert_heuristica", InsertHeuristica);
  table.Add(Script::kLearner, "Register_Bot", RegisterBot);
  table.Add(Script::kLearner, "GetBotData", GetBotData);
  table.Add(Script::kLearner, "SetBotBusy", SetBotBusy);
  table.Add(Script::kLearner, "Insert_BotsonModalidade", InsertBotsOnModalidade);
  table.Add(Script::kLearner, "internet_check", [](RequestContext&) { return WebAnswer::Text("ok"); });
}

}  // namespace tabuleiro::server
