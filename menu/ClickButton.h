#pragma once

#include "platform/engine/Component.h"

namespace tabuleiro {

// On a friend row, whose object is named after the friend's social-network id: challenges the
// friend, or invites them to install the game.
class ClickButton : public engine::Component {
 public:
  void ChallengeToPlay();
  void InviteToInstall();
};

}  // namespace tabuleiro
