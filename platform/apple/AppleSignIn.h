#pragma once

namespace tabuleiro::apple {

// Sign in with Apple exists on Apple's platforms only; this build runs on none of them.
inline bool IsCurrentPlatformSupported() {
  return false;
}

}  // namespace tabuleiro::apple
