#pragma once

#include <string>
#include <string_view>

namespace tabuleiro::server {

// HMAC-SHA256 of `message` under `key`, in hex: how one of our services proves to another that a
// message is its own.
std::string SignatureOf(std::string_view key, std::string_view message);
// Whether `signature` is the one of `message`, compared in constant time; false for an empty key.
bool SignatureMatches(std::string_view key, std::string_view message, std::string_view signature);

}  // namespace tabuleiro::server
