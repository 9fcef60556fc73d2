/*
 * Builds integer and text variables, and finds or merges a user's variables by name.
 */
#include "platform/multiplayer/MultiplayerTypes.h"

namespace tabuleiro::multiplayer {

UserVariable UserVariable::Int(std::string name, int value) {
  UserVariable variable;
  variable.name = std::move(name);
  variable.intValue = value;
  return variable;
}

UserVariable UserVariable::Text(std::string name, std::string value) {
  UserVariable variable;
  variable.name = std::move(name);
  variable.isText = true;
  variable.textValue = std::move(value);
  return variable;
}

// The result points into `variables`, so a Merge that appends may leave it dangling; null when the
// name is unknown.
const UserVariable* User::Variable(std::string_view variableName) const {
  for (const UserVariable& variable : variables) {
    if (variable.name == variableName) return &variable;
  }
  return nullptr;
}

// Variables not named in `changed` stay: a=1, b=2 merged with b=3, c=4 gives a=1, b=3, c=4.
void User::Merge(const std::vector<UserVariable>& changed) {
  for (const UserVariable& variable : changed) {
    bool replaced = false;
    for (UserVariable& known : variables) {
      if (known.name == variable.name) {
        known = variable;
        replaced = true;
      }
    }
    if (!replaced) variables.push_back(variable);
  }
}

}  // namespace tabuleiro::multiplayer
