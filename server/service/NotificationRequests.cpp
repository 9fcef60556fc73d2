// Push notices of a challenge to the challenged player's device, sent through the cloud service.
#include <string>

#include "server/service/Refusal.h"
#include "server/service/RequestTable.h"

namespace tabuleiro::server {

namespace {

// Only a waiting challenge this recent is noticed (as long as the challenged may still answer).
constexpr std::int64_t kNoticeSeconds = 90;

// The challenger is a player of the request's device with a waiting challenge to the player; the
// notice names them as the back end knows them, not as the request says.
WebAnswer ChallengeNotification(RequestContext& c) {
  const std::int64_t guest = c.Int("idPlayer", 1, INT64_MAX);
  c.Text("nomePlayer", 256);
  const std::int64_t device = c.RequireDevice();
  SqlRows challenger = c.db.Query(
      "SELECT p.name FROM challenges ch JOIN players p ON p.id = ch.challenger_id JOIN device_players d ON "
      "d.player_id = ch.challenger_id WHERE d.device_id = ? AND ch.guest_id = ? AND ch.status = 0 AND "
      "ch.created >= ? ORDER BY ch.id DESC LIMIT 1",
      {device, guest, c.now - kNoticeSeconds});
  if (challenger.empty()) throw Refusal::NotYours("no waiting challenge of yours to that player");
  if (!c.settings.pushNotice ||
      !c.settings.pushNotice(guest, "Desafio", challenger[0].Text(0) + " desafia-te"))
    throw Refusal::NotFound("the player has no device to notify");
  return WebAnswer::Text("sent");
}

}  // namespace

void AddNotificationRequests(RequestTable& table) {
  table.Add(Script::kNotification, "ChallengeNotification", ChallengeNotification);
}

}  // namespace tabuleiro::server
