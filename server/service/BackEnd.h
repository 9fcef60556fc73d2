#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/net/WebExchange.h"
#include "server/service/RateLimiter.h"
#include "server/service/RequestTable.h"
#include "server/service/ServiceSettings.h"
#include "server/storage/Database.h"

namespace tabuleiro::server {

// The web back end: finds the request by path and name, reads its form, runs it in one
// transaction and answers in plain text. A request that is refused or fails keeps nothing and is
// answered with an HTTP error status, which is how the game tells a failed request. Between
// requests it keeps only its rate limits, which no other server needs, so several servers can
// share one database.
class BackEnd {
 public:
  // Limits of a request's form, apart from an uploaded file.
  static constexpr std::size_t kMaxFields = 32;
  static constexpr std::size_t kMaxFieldBytes = 64 * 1024;

  BackEnd(Database& database, ServiceSettings settings);

  WebAnswer Handle(const WebRequest& request);
  // Whether `secret` is the one issued to a device that holds the player whose id `playerId`
  // writes in decimal: how the relay knows a login is that player's. False when the database
  // cannot tell.
  bool DeviceHoldsPlayer(std::string_view secret, std::string_view playerId) const;
  // The relay's users (player ids in decimal) who alone may enter `room`: a challenge's room is
  // kept for its two players, and for nobody when no accepted challenge has it or the database
  // cannot tell. Nullopt for any other room, which every user may enter.
  std::optional<std::vector<std::string>> RoomKeptFor(std::string_view room) const;

 private:
  static constexpr int kAttempts = 10;

  WebAnswer Run(Script script, const std::string& name, const WebRequest& request) const;
  WebAnswer RunOnce(const RequestHandler& handler, const Form& form, const WebRequest& request) const;

  // Whether the request must wait: too many came from its address or its device.
  bool OverLimit(const WebRequest& request, std::string_view name);

  Database& database_;
  ServiceSettings settings_;
  RequestTable table_;
  RateLimiter byAddress_;
  RateLimiter byDevice_;
  RateLimiter registrations_;
};

}  // namespace tabuleiro::server
