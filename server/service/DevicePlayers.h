#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "server/storage/Database.h"

namespace tabuleiro::server {

// The device a secret was issued to; nullopt for an empty, overlong or unknown secret.
std::optional<std::int64_t> DeviceOfSecret(Transaction& db, std::string_view secret);
// Whether the player was registered or logged in from the device.
bool DeviceHoldsPlayer(Transaction& db, std::int64_t device, std::int64_t player);

}  // namespace tabuleiro::server
