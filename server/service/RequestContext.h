#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/net/Form.h"
#include "server/net/WebExchange.h"
#include "server/service/ServiceSettings.h"
#include "server/storage/Database.h"

namespace tabuleiro::server {

// What a request handler works with: the request, its form, its transaction, and the checks of
// fields and of who is asking. Every check that fails throws a Refusal.
class RequestContext {
 public:
  RequestContext(const WebRequest& request, const Form& form, Transaction& db,
                 const ServiceSettings& settings);

  const WebRequest& request;
  const Form& form;
  Transaction& db;
  const ServiceSettings& settings;
  const std::int64_t now;
  // Headers added to the answer (a newly issued secret).
  std::vector<std::pair<std::string, std::string>> answerHeaders;
  // Undo steps outside the database (a written file), run when the transaction does not commit.
  std::vector<std::function<void()>> onRollback;

  // A required field: at most maxBytes, no control characters.
  std::string Text(std::string_view field, std::size_t maxBytes) const;
  // A required whole number within [min, max].
  std::int64_t Int(std::string_view field, std::int64_t min, std::int64_t max) const;
  // A required social-network or device id: letters, digits, '.', ':' and the characters of
  // `alsoAllowed` (the answers use '_', '-' and '+' as separators).
  std::string Id(std::string_view field, std::size_t maxBytes = 64, std::string_view alsoAllowed = {}) const;
  // A list of social-network ids separated by '-' or '_', empty items skipped.
  std::vector<std::string> IdList(std::string_view field) const;

  // The device whose secret the request carries; nullopt when it carries none that is known.
  std::optional<std::int64_t> Device() const;
  std::int64_t RequireDevice() const;
  // Refuses unless the request's device holds the player.
  void RequirePlayer(std::int64_t playerId) const;
  // The player with this social-network id, who must belong to the request's device.
  std::int64_t RequirePlayerByFb(const std::string& fbId) const;
  // The player with this social-network id; nullopt when there is none.
  std::optional<std::int64_t> PlayerByFb(const std::string& fbId) const;

 private:
  mutable std::optional<std::optional<std::int64_t>> device_;
};

// Whether every character is a letter, a digit, '.', ':' or one of `alsoAllowed`.
bool IsPlainId(std::string_view text, std::string_view alsoAllowed = {});
// A display name as it is stored: separators of the answers ('_', '+') and control characters
// become spaces, surrounding spaces are dropped.
std::string CleanName(std::string_view name);

}  // namespace tabuleiro::server
