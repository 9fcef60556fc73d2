/*
 * Asks the platform in Start whether Apple sign-in is supported and keeps the answer in
 * supported_, which the other methods read; it is false until then.
 */
#include "social/LoginApple.h"

#include "platform/apple/AppleSignIn.h"
#include "platform/engine/Engine.h"

namespace tabuleiro {

void LoginApple::Start() {
  engine().log().Write("Initialized Login Apple: " + object().name());
  supported_ = apple::IsCurrentPlatformSupported();
  // Only ever hides: on a supported platform the three objects stay as the scene set them.
  for (engine::SceneObject* control : {btnOn, btnOff, objPopup}) {
    if (control != nullptr && !supported_) control->SetActive(false);
  }
}

void LoginApple::SignInWithApple() {
  if (!supported_) engine().log().Write("Sign in with Apple is not supported on this platform");
}

void LoginApple::AttemptQuickLogin() {
  if (!supported_) engine().log().Write("Sign in with Apple is not supported on this platform");
}

void LoginApple::Logout() {
  if (!supported_) return;
  if (btnOn != nullptr) btnOn->SetActive(true);
  if (btnOff != nullptr) btnOff->SetActive(false);
}

}  // namespace tabuleiro
