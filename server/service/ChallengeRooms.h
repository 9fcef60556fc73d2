#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "server/storage/Database.h"

namespace tabuleiro::server {

// The relay's rooms that an accepted challenge names: "desafio", the challenge's id and eight
// random hex digits.
inline constexpr std::string_view kChallengeRoomPrefix = "desafio";

// The two players (challenger, guest) of the accepted challenge whose room `room` is; empty when
// no challenge has that room.
std::vector<std::int64_t> PlayersOfChallengeRoom(Transaction& db, std::string_view room);

}  // namespace tabuleiro::server
