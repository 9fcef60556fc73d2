/*
 * Turns a device's secret into its id by hashing it and matching the stored hash; that id is what
 * DeviceHoldsPlayer checks against a player.
 */
#include "server/service/DevicePlayers.h"

#include "server/service/DeviceSecret.h"

namespace tabuleiro::server {

namespace {

// Issued secrets are 64 hex digits; anything far longer is not worth hashing.
constexpr std::size_t kMaxSecretBytes = 128;

}  // namespace

std::optional<std::int64_t> DeviceOfSecret(Transaction& db, std::string_view secret) {
  // Checked before hashing, so a secret of 129 bytes costs neither a digest nor a query.
  if (secret.empty() || secret.size() > kMaxSecretBytes) return std::nullopt;
  SqlRows rows = db.Query("SELECT id FROM devices WHERE secret_hash = ?", {HashDeviceSecret(secret)});
  if (rows.empty()) return std::nullopt;
  return rows[0].Int(0);
}

bool DeviceHoldsPlayer(Transaction& db, std::int64_t device, std::int64_t player) {
  return !db.Query("SELECT 1 FROM device_players WHERE device_id = ? AND player_id = ?", {device, player})
              .empty();
}

}  // namespace tabuleiro::server
