// Friends' points and the top players of a variant, below the ranking script.
#include <string>

#include "server/service/RequestTable.h"

namespace tabuleiro::server {

namespace {

constexpr int kTopPlayers = 20;

WebAnswer GetRankingModalidade(RequestContext& c) {
  const std::vector<std::string> ids = c.IdList("idPlayers");
  const std::int64_t variant = c.Int("tipojogo", 0, 2);
  std::string answer;
  for (const std::string& fb : ids) {
    SqlRows rows = c.db.Query(
        "SELECT r.points FROM players p JOIN records r ON r.player_id = p.id WHERE p.fb_id = ? AND r.variant "
        "= ?",
        {fb, variant});
    answer += (rows.empty() ? std::string("0") : rows[0].Text(0)) + "_";
  }
  return WebAnswer::Text(answer);
}

// The best players of the variant, most points first; "country" is accepted and not used.
WebAnswer GetTopRunModalidade(RequestContext& c) {
  const std::int64_t variant = c.Int("tipojogo", 0, 2);
  c.Text("country", 64);
  SqlRows rows = c.db.Query(
      "SELECT COALESCE(p.fb_id, 'nulo'), r.points, p.name FROM records r JOIN players p ON p.id = "
      "r.player_id "
      "WHERE r.variant = ? AND p.is_bot = 0 ORDER BY r.points DESC, p.id LIMIT ?",
      {variant, std::int64_t{kTopPlayers}});
  std::string answer;
  for (const SqlRow& r : rows) answer += r.Text(0) + "_" + r.Text(1) + "_" + r.Text(2) + "+";
  return WebAnswer::Text(answer);
}

}  // namespace

void AddRankingRequests(RequestTable& table) {
  table.Add(Script::kRanking, "GetRankingModalidade", GetRankingModalidade);
  table.Add(Script::kRanking, "GetTopRunModalidade", GetTopRunModalidade);
}

}  // namespace tabuleiro::server
