#pragma once

#include "platform/engine/Component.h"

namespace tabuleiro {

// Sign in with Apple, where the platform has it. On this platform it has not: the sign-in button
// stays hidden and a sign-in asked for anyway is logged as unsupported.
class LoginApple : public engine::Component {
 public:
  static constexpr const char* AppleUserIdKey = "AppleUserId";

  engine::SceneObject* objPopup = nullptr;
  engine::SceneObject* btnOn = nullptr;
  engine::SceneObject* btnOff = nullptr;

  void Start() override;
  void SignInWithApple();
  void AttemptQuickLogin();
  void Logout();

 private:
  bool supported_ = false;
};

}  // namespace tabuleiro
