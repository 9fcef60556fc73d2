// Challenges between friends and random-match records, below the challenge script.
#include <charconv>
#include <string>

#include "server/service/Awards.h"
#include "server/service/ChallengeRooms.h"
#include "server/service/DeviceSecret.h"
#include "server/service/Refusal.h"
#include "server/service/RequestTable.h"

namespace tabuleiro::server {

namespace {

// Challenge states.
constexpr std::int64_t kWaiting = 0;
// Refused and accepted are the two answers that GetDesafioVisto reports to the challenger.
constexpr std::int64_t kRefused = 1;
constexpr std::int64_t kAccepted = 2;
// Given to a waiting challenge when its challenger sends the same friend a new one.
constexpr std::int64_t kWithdrawn = 3;
// The challenged device refuses by itself after 60 s; a little later the challenge is gone.
constexpr std::int64_t kChallengeSeconds = 90;
// Reported to the challenger as the move time; no query here depends on it.
constexpr std::int64_t kMoveSeconds = 30;
// The hex digits after the challenge's id in its room's name.
constexpr std::size_t kRoomMarkDigits = 8;

// Starts the exchange: the guest finds the row through GetDesafio and answers with AcceptDesafio
// or RejectDesafio, and the challenger reads the answer through GetDesafioVisto and confirms it
// with VistoPorAmbos. The stake is only recorded here; no coins move.
WebAnswer InserirDesafio(RequestContext& c) {
  const std::int64_t player = c.Int("player", 1, INT64_MAX);
  const std::int64_t stake = c.Int("aposta", 0, kMaxStake);
  const std::int64_t variant = c.Int("gmode", 0, 2);
  const std::string guestFb = c.Id("guest");
  c.RequirePlayer(player);
  auto guest = c.PlayerByFb(guestFb);
  if (!guest) throw Refusal::NotFound("the friend does not play");
  if (*guest == player) throw Refusal::BadField("a player cannot challenge themself");
  // Earlier waiting challenges to this friend are withdrawn before the insert; in the other order
  // the new one would be withdrawn as well.
  c.db.Query("UPDATE challenges SET status = ? WHERE challenger_id = ? AND guest_id = ? AND status = ?",
             {kWithdrawn, player, *guest, kWaiting});
  c.db.Query(
      "INSERT INTO challenges(challenger_id, guest_id, stake, variant, status, created) VALUES(?, ?, ?, ?, "
      "?, ?)",
      {player, *guest, stake, variant, kWaiting, c.now});
  return WebAnswer::Text(std::to_string(*guest));
}

// Waiting challenges to the player: challenger's id, variant, stake and name, each record
// followed by "+".
WebAnswer GetDesafio(RequestContext& c) {
  const std::int64_t player = c.Int("player", 1, INT64_MAX);
  c.RequirePlayer(player);
  // Expiry is a matter of this time filter, not of a status change: a challenge created at 1000 is
  // still listed at 1090 and gone at 1091, though its row still says waiting.
  SqlRows rows = c.db.Query(
      "SELECT p.fb_id, ch.variant, ch.stake, p.name FROM challenges ch JOIN players p ON p.id = "
      "ch.challenger_id "
      "WHERE ch.guest_id = ? AND ch.status = ? AND ch.created >= ? ORDER BY ch.id",
      {player, kWaiting, c.now - kChallengeSeconds});
  if (rows.empty()) return WebAnswer::Text("null");
  std::string answer;
  // Variant 1 with a stake of 50 from challenger 123, named Ana, reads "123_1_50_Ana+".
  for (const SqlRow& r : rows)
    answer += r.Text(0) + "_" + r.Text(1) + "_" + r.Text(2) + "_" + r.Text(3) + "+";
  return WebAnswer::Text(answer);
}

// The guest answering: by social-network id, or by player id when the guest has none.
std::int64_t Guest(RequestContext& c, std::string_view fbField) {
  // Read as text rather than as an id so that "-1", which announces a numeric "guest" field, gets
  // through; the id check follows below for other values. Both branches pass a Require call, so
  // the caller need not check the guest again.
  const std::string fb = c.Text(fbField, 64);
  if (fb == "-1") {
    const std::int64_t player = c.Int("guest", 1, INT64_MAX);
    c.RequirePlayer(player);
    return player;
  }
  if (fb.empty() || !IsPlainId(fb))
    throw Refusal::BadField("field " + std::string(fbField) + " is not an id");
  return c.RequirePlayerByFb(fb);
}

std::optional<SqlRow> WaitingChallenge(RequestContext& c, const std::string& challengerFb,
                                       std::int64_t guest) {
  // Applies the same age limit as GetDesafio, so a challenge that has dropped off the guest's list
  // can no longer be answered. The highest id wins if several are waiting.
  SqlRows rows = c.db.Query(
      "SELECT ch.id, ch.variant FROM challenges ch JOIN players p ON p.id = ch.challenger_id "
      "WHERE p.fb_id = ? AND ch.guest_id = ? AND ch.status = ? AND ch.created >= ? ORDER BY ch.id DESC LIMIT "
      "1",
      {challengerFb, guest, kWaiting, c.now - kChallengeSeconds});
  if (rows.empty()) return std::nullopt;
  return rows[0];
}

WebAnswer AcceptDesafio(RequestContext& c) {
  const std::string challengerFb = c.Id("player");
  const std::int64_t guest = Guest(c, "guestfb");
  auto challenge = WaitingChallenge(c, challengerFb, guest);
  if (!challenge) throw Refusal::NotFound("no waiting challenge from this player");
  // RandomHex counts bytes, hence half the digits. Challenge 57 gets the prefix, then "57", then
  // eight random hex digits; PlayersOfChallengeRoom takes the name apart again, so the two must
  // change together.
  const std::string room =
      std::string(kChallengeRoomPrefix) + challenge->Text(0) + RandomHex(kRoomMarkDigits / 2);
  // Status and room are set in one statement, so a challenge accepted here has its room, which
  // Jogar relies on.
  c.db.Query("UPDATE challenges SET status = ?, room = ? WHERE id = ?", {kAccepted, room, challenge->Int(0)});
  // The guest learns the room from this answer, the challenger from GetDesafioVisto or Jogar.
  return WebAnswer::Text(challengerFb + "_" + challenge->Text(1) + "_" + room + "+");
}

WebAnswer RejectDesafio(RequestContext& c) {
  const std::string challengerFb = c.Id("player");
  const std::int64_t guest = c.RequirePlayerByFb(c.Id("guest"));
  auto challenge = WaitingChallenge(c, challengerFb, guest);
  // A late or repeated refusal is answered normally, since there is nothing left to do;
  // AcceptDesafio must fail in the same case because it has no room to give.
  if (!challenge) return WebAnswer::Text("nothing to refuse");
  c.db.Query("UPDATE challenges SET status = ? WHERE id = ?", {kRefused, challenge->Int(0)});
  return WebAnswer::Text("refused");
}

// Answers to the player's challenges not yet seen: friend's id, status, room, move time, variant.
WebAnswer GetDesafioVisto(RequestContext& c) {
  const std::int64_t player = c.RequirePlayerByFb(c.Id("player"));
  // There is no age limit, so an answer waits for a challenger who asks late. Reading does not
  // mark it seen: it is repeated until VistoPorAmbos is called.
  SqlRows rows = c.db.Query(
      "SELECT p.fb_id, ch.status, ch.room, ch.variant FROM challenges ch JOIN players p ON p.id = "
      "ch.guest_id "
      "WHERE ch.challenger_id = ? AND ch.status IN (?, ?) AND ch.seen = 0 ORDER BY ch.id",
      {player, kRefused, kAccepted});
  if (rows.empty()) return WebAnswer::Text("null");
  std::string answer;
  for (const SqlRow& r : rows) {
    // A refused challenge has no room, and "0" holds its place so that the later fields keep their
    // positions: a refusal by friend 123 in variant 2 reads "123_1_0_30_2+".
    answer += r.Text(0) + "_" + r.Text(1) + "_" + (r.IsNull(2) ? std::string("0") : r.Text(2)) + "_" +
              std::to_string(kMoveSeconds) + "_" + r.Text(3) + "+";
  }
  return WebAnswer::Text(answer);
}

WebAnswer VistoPorAmbos(RequestContext& c) {
  const std::int64_t player = c.RequirePlayerByFb(c.Id("player"));
  auto friendId = c.PlayerByFb(c.Id("guest"));
  if (!friendId) throw Refusal::NotFound("the friend does not play");
  // Marks every answered challenge from this player to this friend, not just the latest. Waiting
  // ones are left out, so their answers will still be reported.
  c.db.Query("UPDATE challenges SET seen = 1 WHERE challenger_id = ? AND guest_id = ? AND status IN (?, ?)",
             {player, *friendId, kRefused, kAccepted});
  return WebAnswer::Text("ok");
}

// The accepted challenge's game: the friend's id, the variant and the room.
WebAnswer Jogar(RequestContext& c) {
  const std::int64_t player = c.RequirePlayerByFb(c.Id("player"));
  const std::string friendFb = c.Id("guest");
  auto friendId = c.PlayerByFb(friendFb);
  if (!friendId) throw Refusal::NotFound("the friend does not play");
  // Takes the newest accepted challenge whatever its age and whether or not it was seen, so the
  // room can be asked for again after VistoPorAmbos.
  SqlRows rows = c.db.Query(
      "SELECT variant, room FROM challenges WHERE challenger_id = ? AND guest_id = ? AND status = ? "
      "ORDER BY id DESC LIMIT 1",
      {player, *friendId, kAccepted});
  if (rows.empty()) throw Refusal::NotFound("no accepted challenge with this friend");
  return WebAnswer::Text(friendFb + "_" + rows[0].Text(0) + "_" + rows[0].Text(1) + "+");
}

WebAnswer InserirMatchRandom(RequestContext& c) {
  const std::int64_t variant = c.Int("modalidade", 0, 2);
  const std::int64_t player = c.Int("player", 1, INT64_MAX);
  const std::int64_t opponent = c.Int("adversario", 1, INT64_MAX);
  const std::int64_t stake = c.Int("aposta", 0, kMaxStake);
  c.RequirePlayer(player);
  // Each report adds a row from the reporting player's side; the stake is noted without moving
  // coins.
  c.db.Query("INSERT INTO random_matches(variant, player_id, opponent_id, stake, at) VALUES(?, ?, ?, ?, ?)",
             {variant, player, opponent, stake, c.now});
  return WebAnswer::Text("ok");
}

// "sim" when the two players' last accepted challenge between them was played in the last hour.
WebAnswer AmigosNuvi(RequestContext& c) {
  const std::int64_t player = c.Int("id_player1", 1, INT64_MAX);
  // Zero and negative ids are looked up here rather than refused, unlike the player's own id.
  const std::int64_t other = c.Int("id_player2", INT32_MIN, INT64_MAX);
  c.RequirePlayer(player);
  // Any accepted challenge created within the last 3600 seconds counts, whichever of the two sent
  // it, which is why both ids are bound twice in opposite order.
  SqlRows rows = c.db.Query(
      "SELECT 1 FROM challenges WHERE status = ? AND created >= ? AND "
      "((challenger_id = ? AND guest_id = ?) OR (challenger_id = ? AND guest_id = ?))",
      {kAccepted, c.now - 60 * 60, player, other, other, player});
  return WebAnswer::Text(rows.empty() ? "nao" : "sim");
}

}  // namespace

std::vector<std::int64_t> PlayersOfChallengeRoom(Transaction& db, std::string_view room) {
  // A name must be longer than the prefix and the mark together, which leaves at least one digit
  // for the id and keeps the subtraction below from wrapping.
  if (!room.starts_with(kChallengeRoomPrefix) || room.size() <= kChallengeRoomPrefix.size() + kRoomMarkDigits)
    return {};
  // The split goes by length because the mark may itself begin with decimal digits: "5712345678"
  // after the prefix gives id 57 and mark 12345678.
  const std::string_view digits =
      room.substr(kChallengeRoomPrefix.size(), room.size() - kChallengeRoomPrefix.size() - kRoomMarkDigits);
  std::int64_t challenge = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), challenge);
  if (error != std::errc() || end != digits.data() + digits.size()) return {};
  // The whole name must match: the id alone is no proof of the room.
  SqlRows rows =
      db.Query("SELECT challenger_id, guest_id FROM challenges WHERE id = ? AND room = ? AND status = ?",
               {challenge, std::string(room), kAccepted});
  // An empty result makes BackEnd::RoomKeptFor keep the room for nobody.
  if (rows.empty()) return {};
  return {rows[0].Int(0), rows[0].Int(1)};
}

// Requests are found by script and name together, so changing either here makes the game's
// existing calls end in a 404.
void AddChallengeRequests(RequestTable& table) {
  table.Add(Script::kDesafiar, "InserirDesafio", InserirDesafio);
  table.Add(Script::kDesafiar, "GetDesafio", GetDesafio);
  table.Add(Script::kDesafiar, "AcceptDesafio", AcceptDesafio);
  table.Add(Script::kDesafiar, "RejectDesafio", RejectDesafio);
  table.Add(Script::kDesafiar, "GetDesafioVisto", GetDesafioVisto);
  table.Add(Script::kDesafiar, "VistoPorAmbos", VistoPorAmbos);
  table.Add(Script::kDesafiar, "Jogar", Jogar);
  table.Add(Script::kDesafiar, "InserirMatchRandom", InserirMatchRandom);
  // Registered under the other script, although it reads the challenges table.
  table.Add(Script::kRegistar, "AmigosNuvi", AmigosNuvi);
}

}  // namespace tabuleiro::server
