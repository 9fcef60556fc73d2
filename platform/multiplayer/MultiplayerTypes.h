#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabuleiro::multiplayer {

// A user variable: a name and an integer or text value.
struct UserVariable {
  std::string name;
  bool isText = false;
  int intValue = 0;
  std::string textValue;

  static UserVariable Int(std::string name, int value);
  static UserVariable Text(std::string name, std::string value);
  bool operator==(const UserVariable&) const = default;
};

// A user of the zone as the relay reports it, with the variables known of it.
struct User {
  int id = 0;
  std::string name;
  std::vector<UserVariable> variables;

  const UserVariable* Variable(std::string_view variableName) const;
  // Sets each variable, replacing one of the same name.
  void Merge(const std::vector<UserVariable>& changed);
};

// A room of the zone's room list.
struct RoomSummary {
  std::string name;
  int userCount = 0;
  int maxUsers = 0;
};

}  // namespace tabuleiro::multiplayer
