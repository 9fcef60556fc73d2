// Chat phrase packs: the offers and what a player bought, below the registration script.
#include <string>

#include "server/service/Refusal.h"
#include "server/service/RequestTable.h"

namespace tabuleiro::server {

namespace {

// The five packs on offer: price and currency (1 coins, 2 seeds).
struct ChatOffer {
  std::int64_t price;
  int currency;
};
constexpr ChatOffer kOffers[] = {{100, 1}, {150, 1}, {200, 1}, {50, 2}, {300, 1}};
constexpr std::int64_t kCoins = 1;

// Offer records "id-price-currency", each followed by "+".
WebAnswer GetInfoChat(RequestContext&) {
  std::string answer;
  for (std::size_t id = 0; id < std::size(kOffers); ++id) {
    answer += std::to_string(id) + "-" + std::to_string(kOffers[id].price) + "-" +
              std::to_string(kOffers[id].currency) + "+";
  }
  return WebAnswer::Text(answer);
}

// A pack paid in coins is taken from the balance the server keeps, as the game takes it from its
// own; seeds are the game's alone.
WebAnswer RegisterChatBuy(RequestContext& c) {
  const std::int64_t player = c.Int("idPlayer", 1, INT64_MAX);
  const std::int64_t chat = c.Int("idChat", 0, static_cast<std::int64_t>(std::size(kOffers)) - 1);
  c.RequirePlayer(player);
  const ChatOffer& offer = kOffers[chat];
  SqlRows bought =
      c.db.Query("SELECT 1 FROM chat_purchases WHERE player_id = ? AND chat_id = ?", {player, chat});
  if (!bought.empty()) return WebAnswer::Text("already bought");
  const std::int64_t price = offer.currency == kCoins ? offer.price : 0;
  if (price > 0) {
    SqlRows balance = c.db.Query("SELECT coins FROM players WHERE id = ?", {player});
    const std::int64_t coins = balance.at(0).Int(0);
    if (coins < price) throw Refusal::NotAwardable("the coins do not cover the pack");
    c.db.Query("UPDATE players SET coins = coins - ? WHERE id = ?", {price, player});
    c.db.Query("INSERT INTO coin_changes(player_id, amount, balance, reason, at) VALUES(?, ?, ?, 'chat', ?)",
               {player, -price, coins - price, c.now});
  }
  c.db.Query("INSERT INTO chat_purchases(player_id, chat_id, price, at) VALUES(?, ?, ?, ?)",
             {player, chat, price, c.now});
  return WebAnswer::Text("bought");
}

// The packs the player bought, each followed by "-".
WebAnswer GetChatBuyPlayer(RequestContext& c) {
  const std::int64_t player = c.Int("idPlayer", 1, INT64_MAX);
  c.RequirePlayer(player);
  std::string answer;
  for (const SqlRow& row :
       c.db.Query("SELECT chat_id FROM chat_purchases WHERE player_id = ? ORDER BY chat_id", {player})) {
    answer += row.Text(0) + "-";
  }
  return WebAnswer::Text(answer);
}

}  // namespace

void AddChatRequests(RequestTable& table) {
  table.Add(Script::kRegistar, "GetInfoChat", GetInfoChat);
  table.Add(Script::kRegistar, "RegisterChatBuy", RegisterChatBuy);
  table.Add(Script::kRegistar, "GetChatBuyPlayer", GetChatBuyPlayer);
}

}  // namespace tabuleiro::server
