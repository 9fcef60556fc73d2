#pragma once

#include <optional>
#include <vector>

#include "platform/multiplayer/MultiplayerTypes.h"
#include "platform/multiplayer/RelayProtocol.h"

// The compound fields of the relay's frames, written and read the same way on both sides.
namespace tabuleiro::multiplayer::relay {

// Names of users, rooms and variables: 1 to 64 bytes, no control characters.
inline constexpr std::size_t kMaxNameBytes = 64;
bool IsValidName(std::string_view name);

void WriteVariable(FrameWriter& writer, const UserVariable& variable);
void WriteVariables(FrameWriter& writer, const std::vector<UserVariable>& variables);
void WriteUser(FrameWriter& writer, const User& user);
void WriteRoom(FrameWriter& writer, const RoomSummary& room);

// Empty when the fields do not read, or a name is not valid.
std::optional<std::vector<UserVariable>> ReadVariables(FrameReader& reader);
std::optional<User> ReadUser(FrameReader& reader);
std::optional<RoomSummary> ReadRoom(FrameReader& reader);

}  // namespace tabuleiro::multiplayer::relay
