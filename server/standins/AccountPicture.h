#pragma once

#include <cstdint>
#include <string>

namespace tabuleiro::server {

// An account's picture as a BMP of width x height: a head and shoulders on the account's colour.
std::string AccountPicture(std::uint32_t colour, int width, int height);

}  // namespace tabuleiro::server
