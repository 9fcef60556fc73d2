/*
 * Writes and reads the pieces that the relay's frames share: variables, users and rooms. Each
 * reader takes the fields in the order its writer puts them, so the two have to change together. A
 * field that is missing or does not read gives an empty optional, and the caller gets no partial
 * value.
 */
#include "platform/multiplayer/RelayMessages.h"

namespace tabuleiro::multiplayer::relay {

bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  for (const char c : name) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // be refused as a control character.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// The type byte after the name tells the reader which kind of value follows.
void WriteVariable(FrameWriter& writer, const UserVariable& variable) {
  writer.Text(variable.name);
  if (variable.isText) {
    writer.U8(kStringVariable).Text(variable.textValue);
  } else {
    writer.U8(kIntVariable).I32(variable.intValue);
  }
}

void WriteVariables(FrameWriter& writer, const std::vector<UserVariable>& variables) {
  writer.U16(static_cast<std::uint16_t>(variables.size()));
  for (const UserVariable& variable : variables) WriteVariable(writer, variable);
}

void WriteUser(FrameWriter& writer, const User& user) {
  writer.I32(user.id).Text(user.name);
  WriteVariables(writer, user.variables);
}

void WriteRoom(FrameWriter& writer, const RoomSummary& room) {
  writer.Text(room.name).I32(room.userCount).I32(room.maxUsers);
}

// A count of 0 gives an empty vector, which differs from the empty optional of a failed read.
std::optional<std::vector<UserVariable>> ReadVariables(FrameReader& reader) {
  const auto count = reader.U16();
  if (!count) return std::nullopt;
  std::vector<UserVariable> variables;
  for (std::uint16_t i = 0; i < *count; ++i) {
    auto name = reader.Text();
    const auto type = reader.U8();
    if (!name || !type || !IsValidName(*name)) return std::nullopt;
    if (*type == kIntVariable) {
      const auto value = reader.I32();
      if (!value) return std::nullopt;
      variables.push_back(UserVariable::Int(std::move(*name), *value));
    } else if (*type == kStringVariable) {
      auto value = reader.Text();
      if (!value) return std::nullopt;
      variables.push_back(UserVariable::Text(std::move(*name), std::move(*value)));
    } else {
      // With an unknown type the length of the value is unknown too, so nothing after it could be
      // read.
      return std::nullopt;
    }
  }
  return variables;
}

std::optional<User> ReadUser(FrameReader& reader) {
  const auto id = reader.I32();
  auto name = reader.Text();
  auto variables = ReadVariables(reader);
  // One bad variable fails the whole user, since ReadVariables returns nothing then.
  if (!id || !name || !variables) return std::nullopt;
  return User{*id, std::move(*name), std::move(*variables)};
}

std::optional<RoomSummary> ReadRoom(FrameReader& reader) {
  auto name = reader.Text();
  const auto count = reader.I32();
  const auto maxUsers = reader.I32();
  if (!name || !count || !maxUsers) return std::nullopt;
  return RoomSummary{std::move(*name), *count, *maxUsers};
}

}  // namespace tabuleiro::multiplayer::relay
