#pragma once

#include <string>
#include <string_view>

namespace tabuleiro::server {

// The header in which a device sends the secret it was issued at registration.
inline constexpr std::string_view kSecretHeader = "x-tabuleiro-secret";

// A fresh secret: 32 random bytes from the system's generator, as 64 hex digits.
std::string NewDeviceSecret();
// What the database keeps of a secret: its SHA-256 in hex, so a copy of the database does not
// let anyone act as a device.
std::string HashDeviceSecret(std::string_view secret);
// Random hex digits for names nobody may guess (uploaded pictures, rooms).
std::string RandomHex(std::size_t bytes);

}  // namespace tabuleiro::server
