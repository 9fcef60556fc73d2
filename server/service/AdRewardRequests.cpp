// The ads service's word that a device watched a rewarded video to its end, sent server to server.
// The game's own coin report of a video reward is paid only against such a record.
#include <string>

#include "server/service/Awards.h"
#include "server/service/Refusal.h"
#include "server/service/RequestTable.h"
#include "server/service/Signature.h"

namespace tabuleiro::server {

namespace {

WebAnswer AdReward(RequestContext& c) {
  const std::int64_t player = c.Int("player", 1, INT64_MAX);
  const std::string view = c.Id("view", 64);
  const std::string placement = c.Id("placement", 64);
  const std::int64_t amount = c.Int("amount", kVideoReward, kVideoReward);
  const std::string signature = c.Text("signature", 128);
  if (!SignatureMatches(c.settings.adRewardKey, AdRewardMessage(player, view, placement, amount), signature))
    throw Refusal::NotYours("the reward is not signed by the ads service");
  if (c.db.Query("SELECT id FROM players WHERE id = ?", {player}).empty())
    throw Refusal::NotFound("no such player");
  // The ads service may tell the same view twice (a retry); it pays once.
  c.db.Query(
      "INSERT INTO ad_rewards(view, player_id, placement, amount, at) VALUES(?, ?, ?, ?, ?) ON CONFLICT DO "
      "NOTHING",
      {view, player, placement, amount, c.now});
  return WebAnswer::Text("ok");
}

}  // namespace

std::string AdRewardMessage(std::int64_t player, const std::string& view, const std::string& placement,
                            std::int64_t amount) {
  return std::to_string(player) + "\n" + view + "\n" + placement + "\n" + std::to_string(amount);
}

void AddAdRewardRequests(RequestTable& table) {
  table.Add(Script::kRegistar, "AdReward", AdReward);
}

}  // namespace tabuleiro::server
